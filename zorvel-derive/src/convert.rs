// Token streams to the engine's flat records, and the engine's plan back to a token stream.
//
// The input is walked depth-first into one vector of records and one text arena; a group is an
// Open record and a Close record naming each other. The input's token trees stay on this side
// in a table: a record holds an index into it (its span index), and index 0 is
// `Span::call_site()`. The engine answers with a plan, checked on its side: runs of call-site
// tokens as source text, all parsed in one call; trees of the input named by index, cloned;
// and the remaining tokens one by one.
use std::fmt::{Display, Write};
use std::str::FromStr;

use proc_macro::{
    token_stream, Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree,
};

use crate::ffi::{self, ZorvelToken};

/// What the compiler offers the generated code, as the build script found it.
const OPTIONS: u32 = if cfg!(zorvel_nightly) {
    ffi::OPTION_PROVIDE
} else {
    0
};

/// Runs the engine on a derive input and turns its answer back into tokens.
pub fn expand(input: TokenStream) -> Result<TokenStream, String> {
    let flat = flatten(input)?;
    let output = ffi::expand(&flat.tokens, &flat.text, flat.trees.len() + 1, OPTIONS)?;
    // The arena is checked once; each spelling is then a slice on character boundaries.
    let text = std::str::from_utf8(output.text())
        .map_err(|_| "the engine's output is not UTF-8".to_string())?;
    build(output.tokens(), text, &flat.trees)
}

/// `::core::compile_error! { "internal error in the Error derive: ..." }` at the call site.
pub fn internal_error(detail: &str) -> TokenStream {
    let message = format!("internal error in the Error derive: {detail}");
    let punct = |c, spacing| TokenTree::Punct(Punct::new(c, spacing));
    let ident = |name| TokenTree::Ident(Ident::new(name, Span::call_site()));
    let body = TokenTree::Literal(Literal::string(&message)).into();
    TokenStream::from_iter([
        punct(':', Spacing::Joint),
        punct(':', Spacing::Alone),
        ident("core"),
        punct(':', Spacing::Joint),
        punct(':', Spacing::Alone),
        ident("compile_error"),
        punct('!', Spacing::Alone),
        TokenTree::Group(Group::new(Delimiter::Brace, body)),
    ])
}

struct Flat {
    tokens: Vec<ZorvelToken>,
    text: String,
    /// The input's token trees in the order walked: span index `i` is `trees[i - 1]`.
    trees: Vec<TokenTree>,
}

/// An index or offset as a record holds it. `ffi::expand` refuses an input whose tokens or
/// text do not fit 32 bits, so a value cut short here never reaches the engine.
fn index(n: usize) -> u32 {
    n as u32
}

/// Walks `input` depth-first into flat records, with an explicit stack of the groups entered.
fn flatten(input: TokenStream) -> Result<Flat, String> {
    let mut flat = Flat {
        tokens: Vec::new(),
        text: String::new(),
        trees: Vec::new(),
    };
    // For each group entered: the iterator of its parent and the index of its Open record.
    let mut stack: Vec<(token_stream::IntoIter, usize)> = Vec::new();
    let mut iter = input.into_iter();
    loop {
        let Some(tree) = iter.next() else {
            let Some((parent, open)) = stack.pop() else {
                break;
            };
            let close = flat.tokens.len();
            let open_token = flat.tokens[open];
            flat.tokens[open].partner = index(close);
            flat.tokens.push(ZorvelToken {
                kind: ffi::CLOSE,
                partner: index(open),
                ..open_token
            });
            iter = parent;
            continue;
        };
        let mut token = ZorvelToken {
            span: index(flat.trees.len() + 1),
            ..ZorvelToken::default()
        };
        match &tree {
            TokenTree::Group(group) => {
                token.kind = ffi::OPEN;
                token.delim = match group.delimiter() {
                    Delimiter::Parenthesis => ffi::PAREN,
                    Delimiter::Bracket => ffi::BRACKET,
                    Delimiter::Brace => ffi::BRACE,
                    Delimiter::None => ffi::NONE,
                };
                let inner = group.stream().into_iter();
                stack.push((std::mem::replace(&mut iter, inner), flat.tokens.len()));
            }
            TokenTree::Ident(ident) => {
                token.kind = ffi::IDENT;
                push_text(&mut flat.text, &mut token, ident)?;
            }
            TokenTree::Punct(punct) => {
                token.kind = ffi::PUNCT;
                token.spacing = match punct.spacing() {
                    Spacing::Alone => ffi::ALONE,
                    Spacing::Joint => ffi::JOINT,
                };
                // One character: pushed as it is, without the formatting machinery.
                let c = punct.as_char();
                token.text = index(flat.text.len());
                token.len = index(c.len_utf8());
                flat.text.push(c);
            }
            TokenTree::Literal(literal) => {
                token.kind = ffi::LITERAL;
                push_text(&mut flat.text, &mut token, literal)?;
            }
        }
        flat.tokens.push(token);
        flat.trees.push(tree);
    }
    Ok(flat)
}

/// Writes a token's spelling straight into the arena: `r#type` for a raw identifier, a
/// literal's exact source text.
fn push_text(
    arena: &mut String,
    token: &mut ZorvelToken,
    text: &dyn Display,
) -> Result<(), String> {
    let start = arena.len();
    write!(arena, "{text}").map_err(|_| "a token cannot be spelled".to_string())?;
    token.text = index(start);
    token.len = index(arena.len() - start);
    Ok(())
}

/// The span at an index of the input's table (0 is the call site); a `LOCATED` record points
/// there but resolves names at the call site.
fn span_of(record: &ZorvelToken, trees: &[TokenTree]) -> Span {
    let span = match record.span as usize {
        0 => return Span::call_site(),
        i => trees[i - 1].span(),
    };
    if record.reserved & ffi::LOCATED != 0 {
        Span::call_site().located_at(span)
    } else {
        span
    }
}

/// The trees of one group being built (or of the whole answer): trees built or cloned one by
/// one, gathered into a stream whenever a stream parsed from text comes after them.
#[derive(Default)]
struct Level {
    trees: Vec<TokenTree>,
    streams: Vec<TokenStream>,
}

impl Level {
    fn push_stream(&mut self, stream: TokenStream) {
        if !self.trees.is_empty() {
            let trees = std::mem::take(&mut self.trees);
            self.streams.push(TokenStream::from_iter(trees));
        }
        self.streams.push(stream);
    }

    fn finish(mut self) -> TokenStream {
        if self.streams.is_empty() {
            return TokenStream::from_iter(self.trees);
        }
        if !self.trees.is_empty() {
            self.streams.push(TokenStream::from_iter(self.trees));
        }
        TokenStream::from_iter(self.streams)
    }
}

/// Builds the answer from the engine's plan. The engine has checked it: the text of the runs
/// reads back as the tokens they stand for, the other records are tokens the compiler can
/// make, and groups balance. What is left to fail here fails as an error or a panic.
fn build(plan: &[ZorvelToken], text: &str, trees: &[TokenTree]) -> Result<TokenStream, String> {
    let spelling = |record: &ZorvelToken| {
        let start = record.text as usize;
        text.get(start..start.saturating_add(record.len as usize))
            .ok_or_else(|| "the engine's plan points outside its text".to_string())
    };
    // The first record holds every run, each in parentheses; each later TEXT record takes the
    // stream of the next one.
    let (head, plan) = plan
        .split_first()
        .filter(|(head, _)| head.kind == ffi::TEXT)
        .ok_or_else(|| "the engine's plan has no text record first".to_string())?;
    let mut runs = match head.len {
        0 => Vec::new(),
        _ => {
            let all = spelling(head)?;
            let stream = TokenStream::from_str(all)
                .map_err(|_| "the engine's text does not parse".to_string())?;
            stream.into_iter().collect::<Vec<TokenTree>>()
        }
    }
    .into_iter();
    // For each group being built: its Open record and the trees of its parent so far.
    let mut stack: Vec<(ZorvelToken, Level)> = Vec::new();
    let mut level = Level::default();
    for record in plan {
        let tree = match record.kind {
            ffi::TEXT => {
                let Some(TokenTree::Group(run)) = runs.next() else {
                    return Err("the engine's plan has more runs than its text".into());
                };
                level.push_stream(run.stream());
                continue;
            }
            ffi::TREE => {
                let mut tree = (record.span as usize)
                    .checked_sub(1)
                    .and_then(|i| trees.get(i))
                    .ok_or_else(|| "the engine's plan names a tree the input lacks".to_string())?
                    .clone();
                if record.reserved & ffi::LOCATED != 0 {
                    tree.set_span(span_of(record, trees));
                } else if let TokenTree::Group(group) = &mut tree {
                    // As a group the engine writes: its span at both delimiters.
                    group.set_span(group.span());
                }
                tree
            }
            ffi::OPEN => {
                stack.push((*record, std::mem::take(&mut level)));
                continue;
            }
            ffi::CLOSE => {
                let (open, parent) = stack
                    .pop()
                    .ok_or_else(|| "the engine's plan closes no group".to_string())?;
                let delimiter = match open.delim {
                    ffi::PAREN => Delimiter::Parenthesis,
                    ffi::BRACKET => Delimiter::Bracket,
                    ffi::BRACE => Delimiter::Brace,
                    _ => Delimiter::None,
                };
                let stream = std::mem::replace(&mut level, parent).finish();
                let mut group = Group::new(delimiter, stream);
                group.set_span(span_of(&open, trees));
                TokenTree::Group(group)
            }
            ffi::IDENT => {
                let span = span_of(record, trees);
                let word = spelling(record)?;
                TokenTree::Ident(match word.strip_prefix("r#") {
                    Some(name) => Ident::new_raw(name, span),
                    None => Ident::new(word, span),
                })
            }
            ffi::PUNCT => {
                let c = spelling(record)?.chars().next().unwrap_or(' ');
                let spacing = if record.spacing == ffi::JOINT {
                    Spacing::Joint
                } else {
                    Spacing::Alone
                };
                let mut punct = Punct::new(c, spacing);
                punct.set_span(span_of(record, trees));
                TokenTree::Punct(punct)
            }
            ffi::LITERAL => {
                let spelled = spelling(record)?;
                let mut literal = Literal::from_str(spelled).map_err(|_| {
                    format!("the engine's output has an invalid literal `{spelled}`")
                })?;
                literal.set_span(span_of(record, trees));
                TokenTree::Literal(literal)
            }
            other => return Err(format!("the engine's plan has an unknown record {other}")),
        };
        level.trees.push(tree);
    }
    if !stack.is_empty() {
        return Err("the engine's plan leaves a group open".into());
    }
    Ok(level.finish())
}
