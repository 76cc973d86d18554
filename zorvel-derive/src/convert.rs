// Token streams to the engine's flat records, and the engine's plan back to a token stream.
//
// The input is walked depth-first into one vector of records and one text arena; a group is an
// Open record and a Close record naming each other. The input's token trees stay on this side
// in a table: a record holds an index into it (its span index), and index 0 is
// `Span::call_site()`. The engine answers with a plan, checked on its side: runs of call-site
// tokens as source text, parsed in one call with the literals the plan spells there; rows of
// input trees named by index, cloned; and the remaining tokens one by one, built from records
// that hold what each needs (a punctuation character, a raw identifier's name).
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
    let flat = flatten(input);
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
fn flatten(input: TokenStream) -> Flat {
    let mut flat = Flat {
        tokens: Vec::with_capacity(256),
        text: String::with_capacity(2048),
        trees: Vec::with_capacity(256),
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
        let start = flat.text.len();
        let (kind, delim, spacing) = match &tree {
            TokenTree::Group(group) => {
                let delim = match group.delimiter() {
                    Delimiter::Parenthesis => ffi::PAREN,
                    Delimiter::Bracket => ffi::BRACKET,
                    Delimiter::Brace => ffi::BRACE,
                    Delimiter::None => ffi::NONE,
                };
                let inner = group.stream().into_iter();
                stack.push((std::mem::replace(&mut iter, inner), flat.tokens.len()));
                (ffi::OPEN, delim, ffi::ALONE)
            }
            TokenTree::Ident(ident) => {
                push_text(&mut flat.text, ident);
                (ffi::IDENT, 0, ffi::ALONE)
            }
            TokenTree::Punct(punct) => {
                // One character: pushed as it is, without the formatting machinery.
                flat.text.push(punct.as_char());
                let spacing = match punct.spacing() {
                    Spacing::Alone => ffi::ALONE,
                    Spacing::Joint => ffi::JOINT,
                };
                (ffi::PUNCT, 0, spacing)
            }
            TokenTree::Literal(literal) => {
                push_text(&mut flat.text, literal);
                (ffi::LITERAL, 0, ffi::ALONE)
            }
        };
        flat.tokens.push(ZorvelToken {
            kind,
            delim,
            spacing,
            reserved: 0,
            text: index(start),
            len: index(flat.text.len() - start),
            span: index(flat.trees.len() + 1),
            partner: 0,
        });
        flat.trees.push(tree);
    }
    flat
}

/// Writes a token's spelling into the arena: `r#type` for a raw identifier, a literal's exact
/// source text. Writing to a `String` cannot fail.
fn push_text(arena: &mut String, text: &dyn Display) {
    let _ = write!(arena, "{text}");
}

/// The span at a record's index of the input's table (0 is the call site); a `LOCATED`
/// record points there but resolves names at the call site.
#[inline(always)]
fn span_of(record: &ZorvelToken, trees: &[TokenTree], call_site: Span) -> Span {
    let span = match record.span as usize {
        0 => return call_site,
        i => trees[i - 1].span(),
    };
    if record.reserved & ffi::LOCATED != 0 {
        call_site.located_at(span)
    } else {
        span
    }
}

/// A record's spelling: a slice of the engine's text, which was checked to be UTF-8.
#[inline(always)]
fn spelling<'a>(record: &ZorvelToken, text: &'a str) -> &'a str {
    let start = record.text as usize;
    &text[start..start + record.len as usize]
}

/// The groups being built, innermost last: the trees of all of them in one vector and their
/// streams parsed from text in another, each group's from where it starts. A group's trees are
/// sent to the compiler in one call whenever a stream comes after them or the group ends,
/// appended to the stream before them if there is one; its streams are joined in one more
/// call, appended to the first, unless there is only one.
struct Levels {
    trees: Vec<TokenTree>,
    streams: Vec<TokenStream>,
    /// Where the innermost group's trees and streams start.
    start: (usize, usize),
    /// The same for each group around it.
    outer: Vec<(usize, usize)>,
}

impl Levels {
    fn open(&mut self) {
        self.outer.push(self.start);
        self.start = (self.trees.len(), self.streams.len());
    }

    fn flush(&mut self) {
        if self.trees.len() == self.start.0 {
            return;
        }
        let trees = self.trees.drain(self.start.0..);
        if self.streams.len() > self.start.1 {
            if let Some(last) = self.streams.last_mut() {
                last.extend(trees);
            }
        } else {
            let stream = TokenStream::from_iter(trees);
            self.streams.push(stream);
        }
    }

    fn push_stream(&mut self, stream: TokenStream) {
        self.flush();
        self.streams.push(stream);
    }

    /// The stream of the innermost group, which is left.
    fn finish(&mut self) -> TokenStream {
        if self.streams.len() == self.start.1 {
            return TokenStream::from_iter(self.trees.drain(self.start.0..));
        }
        self.flush();
        // The others appended to the first, which the compiler then extends in place where
        // nothing else holds it, rather than copying all of them into a new stream.
        let mut streams = self.streams.drain(self.start.1..);
        let mut first = streams.next().unwrap_or_default();
        if streams.len() > 0 {
            first.extend(streams);
        }
        first
    }

    /// Closes the innermost group; false if there is none.
    fn close(&mut self) -> Option<TokenStream> {
        let outer = self.outer.pop()?;
        let stream = self.finish();
        self.start = outer;
        Some(stream)
    }
}

/// Builds the answer from the engine's plan. The engine has checked it: the head text reads
/// back as the trees it stands for, the other records are tokens the compiler can make, and
/// groups balance. What is left to fail here fails as an error or a panic.
fn build(plan: &[ZorvelToken], text: &str, trees: &[TokenTree]) -> Result<TokenStream, String> {
    let (first, plan) = plan
        .split_first()
        .filter(|(first, _)| first.kind == ffi::TEXT)
        .ok_or_else(|| "the engine's plan has no text record first".to_string())?;
    // The trees of the head, taken in order by the runs and the head literals.
    let mut head = match first.len {
        0 => TokenStream::new(),
        _ => TokenStream::from_str(spelling(first, text))
            .map_err(|_| "the engine's text does not parse".to_string())?,
    }
    .into_iter();
    let call_site = Span::call_site();
    // The runs that later records repeat, in order.
    let mut kept: Vec<TokenStream> = Vec::new();
    let mut levels = Levels {
        trees: Vec::with_capacity(plan.len()),
        streams: Vec::new(),
        start: (0, 0),
        outer: Vec::with_capacity(16),
    };
    for record in plan {
        let tree = match record.kind {
            ffi::IDENT => {
                let name = spelling(record, text);
                let span = span_of(record, trees, call_site);
                TokenTree::Ident(if record.spacing == ffi::RAW {
                    Ident::new_raw(name, span)
                } else {
                    Ident::new(name, span)
                })
            }
            ffi::PUNCT => {
                let spacing = if record.spacing == ffi::JOINT {
                    Spacing::Joint
                } else {
                    Spacing::Alone
                };
                let mut punct = Punct::new(char::from(record.delim), spacing);
                punct.set_span(span_of(record, trees, call_site));
                TokenTree::Punct(punct)
            }
            ffi::LITERAL => {
                let mut literal = if record.delim == ffi::HEAD_LITERAL {
                    let Some(TokenTree::Literal(literal)) = head.next() else {
                        return Err("the engine's plan has more literals than its text".into());
                    };
                    literal
                } else {
                    let spelled = spelling(record, text);
                    Literal::from_str(spelled).map_err(|_| {
                        format!("the engine's output has an invalid literal `{spelled}`")
                    })?
                };
                literal.set_span(span_of(record, trees, call_site));
                TokenTree::Literal(literal)
            }
            ffi::OPEN => {
                levels.open();
                continue;
            }
            ffi::CLOSE => {
                let Some(stream) = levels.close() else {
                    return Err("the engine's plan closes no group".into());
                };
                let delimiter = match record.delim {
                    ffi::PAREN => Delimiter::Parenthesis,
                    ffi::BRACKET => Delimiter::Bracket,
                    ffi::BRACE => Delimiter::Brace,
                    _ => Delimiter::None,
                };
                let mut group = Group::new(delimiter, stream);
                group.set_span(span_of(record, trees, call_site));
                TokenTree::Group(group)
            }
            ffi::TEXT => {
                if record.delim == ffi::REPEATED_RUN {
                    let Some(run) = kept.get(record.partner as usize) else {
                        return Err("the engine's plan repeats a run it did not keep".into());
                    };
                    levels.push_stream(run.clone());
                    continue;
                }
                let Some(TokenTree::Group(run)) = head.next() else {
                    return Err("the engine's plan has more runs than its text".into());
                };
                let stream = run.stream();
                // Released now, the group leaves its stream to this copy alone, which the
                // compiler then extends in place rather than copying it first.
                drop(run);
                if record.spacing == ffi::KEPT_RUN {
                    kept.push(stream.clone());
                }
                levels.push_stream(stream);
                continue;
            }
            ffi::TREE => {
                // Trees `first..end` of the input's table (span indices `first + 1..=end`).
                let first = (record.span as usize).wrapping_sub(1);
                let end = first.wrapping_add(record.len as usize);
                if first >= trees.len() || end > trees.len() || end <= first {
                    return Err("the engine's plan names a tree the input lacks".into());
                }
                if record.reserved & ffi::LOCATED != 0 {
                    let span = span_of(record, trees, call_site);
                    for copy in &trees[first..end] {
                        let mut tree = copy.clone();
                        tree.set_span(span);
                        levels.trees.push(tree);
                    }
                } else if end - first == 1 {
                    let mut tree = trees[first].clone();
                    if let TokenTree::Group(group) = &mut tree {
                        // As a group the engine writes: its span at both delimiters.
                        group.set_span(group.span());
                    }
                    levels.trees.push(tree);
                } else {
                    // A row of leaves, cloned as they are.
                    levels.trees.extend_from_slice(&trees[first..end]);
                }
                continue;
            }
            other => return Err(format!("the engine's plan has an unknown record {other}")),
        };
        levels.trees.push(tree);
    }
    if !levels.outer.is_empty() {
        return Err("the engine's plan leaves a group open".into());
    }
    Ok(levels.finish())
}
