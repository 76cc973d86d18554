// Token streams to the engine's flat records, and the engine's plan back to a token stream.
//
// The input is walked depth-first, each token handed to the engine, which writes the records
// (a group is an Open record and a Close record naming each other) and their spellings. The
// input's token trees stay on this side in a table: a record holds an index into it (its span
// index), and index 0 is `Span::call_site()`. The engine answers with a plan, checked on its
// side: runs of call-site tokens as source text, parsed in one call with the literals the plan
// spells there; rows of input trees named by index, cloned; and the remaining tokens one by
// one, built from records that hold what each needs (a punctuation character, a raw
// identifier's name).
use std::fmt::{self, Display};
use std::mem::ManuallyDrop;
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
    let mut records = ffi::Input::new(256, 2048)?;
    let trees = flatten(input, &mut records);
    let output = ffi::expand(&records, trees.len() + 1, OPTIONS)?;
    drop(records);
    // The arena is checked once; each spelling is then a slice on character boundaries.
    let text = std::str::from_utf8(output.text())
        .map_err(|_| "the engine's output is not UTF-8".to_string())?;
    build(output.tokens(), text, &trees)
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

/// An index or offset as a record holds it. `ffi::expand` refuses a table of spans that does
/// not fit 32 bits, so a value cut short here never reaches the engine.
fn index(n: usize) -> u32 {
    n as u32
}

/// Walks `stream` depth-first, with an explicit stack of the groups entered, handing each
/// token to the engine as it goes; returns the input's token trees in the order walked, span
/// index `i` being `trees[i - 1]`.
///
/// The trees are not dropped. A group's stream is a handle on the compiler's side, and
/// dropping it is a call into the compiler, one per group; the compiler frees every handle a
/// macro still holds, all at once, when the macro returns. The other trees own nothing.
fn flatten(stream: TokenStream, input: &mut ffi::Input) -> Vec<ManuallyDrop<TokenTree>> {
    let mut trees = Vec::with_capacity(256);
    // The iterators of the groups around the one being walked, outermost first.
    let mut stack: Vec<token_stream::IntoIter> = Vec::new();
    let mut iter = stream.into_iter();
    loop {
        let Some(tree) = iter.next() else {
            let Some(parent) = stack.pop() else {
                break;
            };
            input.token(ffi::CLOSE, 0, 0, 0);
            iter = parent;
            continue;
        };
        let span = index(trees.len() + 1);
        match &tree {
            TokenTree::Group(group) => {
                let delim = match group.delimiter() {
                    Delimiter::Parenthesis => ffi::PAREN,
                    Delimiter::Bracket => ffi::BRACKET,
                    Delimiter::Brace => ffi::BRACE,
                    Delimiter::None => ffi::NONE,
                };
                input.token(ffi::OPEN, delim, ffi::ALONE, span);
                let inner = group.stream().into_iter();
                stack.push(std::mem::replace(&mut iter, inner));
            }
            TokenTree::Ident(ident) => {
                spell(input, ident);
                input.token(ffi::IDENT, 0, ffi::ALONE, span);
            }
            TokenTree::Punct(punct) => {
                let spacing = match punct.spacing() {
                    Spacing::Alone => ffi::ALONE,
                    Spacing::Joint => ffi::JOINT,
                };
                // One character, which the engine spells.
                input.punct(punct.as_char(), spacing, span);
            }
            TokenTree::Literal(literal) => {
                spell(input, literal);
                input.token(ffi::LITERAL, 0, ffi::ALONE, span);
            }
        }
        trees.push(ManuallyDrop::new(tree));
    }
    trees
}

/// Writes a token's spelling to the engine's input: `r#type` for a raw identifier, a
/// literal's exact source text. Writing to the input cannot fail.
fn spell(input: &mut ffi::Input, text: &dyn Display) {
    let _ = fmt::write(input, format_args!("{text}"));
}

/// The span at a record's index of the input's table (0 is the call site); a `LOCATED`
/// record points there but resolves names at the call site.
#[inline(always)]
fn span_of(record: &ZorvelToken, trees: &[ManuallyDrop<TokenTree>], call_site: Span) -> Span {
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

/// Deeper than any answer nests its groups (the engine refuses inputs nested past 64), so
/// that the recursion over the plan's groups stays short whatever the plan holds.
const MAX_DEPTH: u32 = 256;

/// The answer being built from the plan. Each group's trees go to the compiler in one call
/// from an iterator that makes them from the records as the call takes them, with no vector
/// of trees in between; a group within is built, in the same way, when its Open record is
/// reached.
struct Builder<'a> {
    plan: &'a [ZorvelToken],
    text: &'a str,
    trees: &'a [ManuallyDrop<TokenTree>],
    call_site: Span,
    /// The trees of the head, taken in order by the runs and the head literals.
    head: token_stream::IntoIter,
    /// The runs that later records repeat, in order.
    kept: Vec<TokenStream>,
    /// The streams of the groups being built, each group's from where it started.
    streams: Vec<TokenStream>,
    /// The record to read next.
    next: usize,
    /// Input trees of a row still to hand out, `row.0..row.1`, each given `row_span` if set.
    row: (usize, usize),
    row_span: Option<Span>,
    depth: u32,
    /// What stopped the iterator of trees, which cannot return it.
    error: Option<String>,
}

/// The trees of a group up to its next run of text or its end, made as they are taken, and
/// the records left in the group. The compiler's call takes room for that many trees (at most
/// 64) at once rather than growing its vector tree by tree: a hint only, since a group within
/// is one tree of many records and a row of input trees many trees of one record.
struct Trees<'b, 'a>(&'b mut Builder<'a>, usize);

impl Iterator for Trees<'_, '_> {
    type Item = TokenTree;

    fn next(&mut self) -> Option<TokenTree> {
        self.0.tree()
    }

    fn size_hint(&self) -> (usize, Option<usize>) {
        (self.1.min(64), None)
    }
}

impl Builder<'_> {
    /// The stream of the group whose Open record was just read, or of the whole answer: its
    /// records up to its Close record, which is left to read, or to the plan's end. `end` is
    /// where the plan puts that Close record, a hint only. The streams are joined in one call
    /// at the end, appended to the first, which the compiler then extends in place where
    /// nothing else holds it.
    fn group(&mut self, end: usize) -> Result<TokenStream, String> {
        if self.depth == MAX_DEPTH {
            return Err("the engine's plan nests its groups too deeply".into());
        }
        self.depth += 1;
        let start = self.streams.len();
        // The last stream, which the trees after it are appended to.
        let mut last: Option<TokenStream> = None;
        while self.next < self.plan.len() {
            let record = &self.plan[self.next];
            match record.kind {
                ffi::CLOSE => break,
                ffi::TEXT => {
                    self.next += 1;
                    let run = self.run(record)?;
                    if let Some(before) = last.replace(run) {
                        self.streams.push(before);
                    }
                }
                _ => {
                    let count = end.saturating_sub(self.next);
                    match &mut last {
                        Some(stream) => stream.extend(Trees(self, count)),
                        None => last = Some(TokenStream::from_iter(Trees(self, count))),
                    }
                    if let Some(error) = self.error.take() {
                        return Err(error);
                    }
                }
            }
        }
        self.depth -= 1;
        let last = last.unwrap_or_default();
        if self.streams.len() == start {
            return Ok(last);
        }
        self.streams.push(last);
        let mut streams = self.streams.drain(start..);
        let mut first = streams.next().unwrap_or_default();
        first.extend(streams);
        Ok(first)
    }

    /// The stream of the run of the text record `record`: the next group of the head, or a
    /// run kept before.
    fn run(&mut self, record: &ZorvelToken) -> Result<TokenStream, String> {
        if record.delim == ffi::REPEATED_RUN {
            return match self.kept.get(record.partner as usize) {
                Some(run) => Ok(run.clone()),
                None => Err("the engine's plan repeats a run it did not keep".into()),
            };
        }
        let Some(TokenTree::Group(run)) = self.head.next() else {
            return Err("the engine's plan has more runs than its text".into());
        };
        let stream = run.stream();
        // Released now, the group leaves its stream to this copy alone, which the compiler
        // then extends in place rather than copying it first.
        drop(run);
        if record.spacing == ffi::KEPT_RUN {
            self.kept.push(stream.clone());
        }
        Ok(stream)
    }

    /// The next tree of the group being built, or None at a run, at the group's end, or
    /// after an error, which is left in `error`.
    fn tree(&mut self) -> Option<TokenTree> {
        if self.row.0 < self.row.1 {
            let mut tree = TokenTree::clone(&self.trees[self.row.0]);
            self.row.0 += 1;
            if let Some(span) = self.row_span {
                tree.set_span(span);
            }
            return Some(tree);
        }
        if self.next >= self.plan.len() {
            return None;
        }
        let record = &self.plan[self.next];
        let tree = match record.kind {
            ffi::TEXT | ffi::CLOSE => return None,
            ffi::IDENT => {
                let name = spelling(record, self.text);
                let span = span_of(record, self.trees, self.call_site);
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
                punct.set_span(span_of(record, self.trees, self.call_site));
                TokenTree::Punct(punct)
            }
            ffi::LITERAL => {
                let mut literal = if record.delim == ffi::HEAD_LITERAL {
                    let Some(TokenTree::Literal(literal)) = self.head.next() else {
                        return self.fail("the engine's plan has more literals than its text");
                    };
                    literal
                } else {
                    let spelled = spelling(record, self.text);
                    let Ok(literal) = Literal::from_str(spelled) else {
                        let error =
                            format!("the engine's output has an invalid literal `{spelled}`");
                        return self.fail(&error);
                    };
                    literal
                };
                literal.set_span(span_of(record, self.trees, self.call_site));
                TokenTree::Literal(literal)
            }
            ffi::OPEN => {
                self.next += 1;
                // The plan numbers its records from the head text's, one before ours.
                let close = (record.partner as usize).wrapping_sub(1);
                let stream = match self.group(close) {
                    Ok(stream) => stream,
                    Err(error) => return self.fail(&error),
                };
                let Some(close) = self.plan.get(self.next) else {
                    return self.fail("the engine's plan leaves a group open");
                };
                let delimiter = match close.delim {
                    ffi::PAREN => Delimiter::Parenthesis,
                    ffi::BRACKET => Delimiter::Bracket,
                    ffi::BRACE => Delimiter::Brace,
                    _ => Delimiter::None,
                };
                let mut group = Group::new(delimiter, stream);
                group.set_span(span_of(close, self.trees, self.call_site));
                TokenTree::Group(group)
            }
            ffi::TREE => {
                // Trees `first..end` of the input's table (span indices `first + 1..=end`).
                let first = (record.span as usize).wrapping_sub(1);
                let end = first.wrapping_add(record.len as usize);
                if first >= self.trees.len() || end > self.trees.len() || end <= first {
                    return self.fail("the engine's plan names a tree the input lacks");
                }
                let mut tree = TokenTree::clone(&self.trees[first]);
                if record.reserved & ffi::LOCATED != 0 {
                    let span = span_of(record, self.trees, self.call_site);
                    tree.set_span(span);
                    self.row_span = Some(span);
                } else {
                    if let TokenTree::Group(group) = &mut tree {
                        // As a group the engine writes: its span at both delimiters.
                        group.set_span(group.span());
                    }
                    self.row_span = None;
                }
                // The others, cloned as they are or located as the first, on the next calls.
                self.row = (first + 1, end);
                tree
            }
            other => return self.fail(&format!("the engine's plan has an unknown record {other}")),
        };
        self.next += 1;
        Some(tree)
    }

    #[cold]
    fn fail(&mut self, error: &str) -> Option<TokenTree> {
        self.error.get_or_insert_with(|| error.to_string());
        None
    }
}

/// Builds the answer from the engine's plan. The engine has checked it: the head text reads
/// back as the trees it stands for, the other records are tokens the compiler can make, and
/// groups balance. What is left to fail here fails as an error or a panic.
fn build(
    plan: &[ZorvelToken],
    text: &str,
    trees: &[ManuallyDrop<TokenTree>],
) -> Result<TokenStream, String> {
    let (first, plan) = plan
        .split_first()
        .filter(|(first, _)| first.kind == ffi::TEXT)
        .ok_or_else(|| "the engine's plan has no text record first".to_string())?;
    let head = match first.len {
        0 => TokenStream::new(),
        _ => TokenStream::from_str(spelling(first, text))
            .map_err(|_| "the engine's text does not parse".to_string())?,
    };
    let mut builder = Builder {
        plan,
        text,
        trees,
        call_site: Span::call_site(),
        head: head.into_iter(),
        kept: Vec::new(),
        streams: Vec::new(),
        next: 0,
        row: (0, 0),
        row_span: None,
        depth: 0,
        error: None,
    };
    let answer = builder.group(plan.len())?;
    if builder.next < plan.len() {
        return Err("the engine's plan closes no group".into());
    }
    Ok(answer)
}
