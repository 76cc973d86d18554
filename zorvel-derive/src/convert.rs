// Token streams to the engine's flat records and back.
//
// The input is walked depth-first into one vector of records and one text arena; a group is an
// Open record and a Close record naming each other. Spans stay on this side in a table: a
// record holds an index into it, and index 0 is `Span::call_site()`. The engine's answer is
// checked whole before any `proc_macro` token is built from it.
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
    let output = ffi::expand(&flat.tokens, &flat.text, flat.spans.len(), OPTIONS)?;
    // The arena is checked once; each spelling is then a slice on character boundaries.
    let text = std::str::from_utf8(output.text())
        .map_err(|_| "the engine's output is not UTF-8".to_string())?;
    check(output.tokens(), text, flat.spans.len())?;
    rebuild(output.tokens(), text, &flat.spans, &flat.dollar_crates)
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
    spans: Vec<Span>,
    /// The input's `$crate` identifiers with their span ids, in increasing order.
    dollar_crates: Vec<(u32, Ident)>,
}

fn index(n: usize) -> Result<u32, String> {
    u32::try_from(n).map_err(|_| "the input is too large for the engine".to_string())
}

/// Walks `input` depth-first into flat records, with an explicit stack of the groups entered.
fn flatten(input: TokenStream) -> Result<Flat, String> {
    let mut flat = Flat {
        tokens: Vec::new(),
        text: String::new(),
        spans: vec![Span::call_site()],
        dollar_crates: Vec::new(),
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
            flat.tokens[open].partner = index(close)?;
            flat.tokens.push(ZorvelToken {
                kind: ffi::CLOSE,
                partner: index(open)?,
                ..open_token
            });
            iter = parent;
            continue;
        };
        let span = index(flat.spans.len())?;
        flat.spans.push(tree.span());
        let mut token = ZorvelToken {
            span,
            ..ZorvelToken::default()
        };
        match tree {
            TokenTree::Group(group) => {
                token.kind = ffi::OPEN;
                token.delim = match group.delimiter() {
                    Delimiter::Parenthesis => ffi::PAREN,
                    Delimiter::Bracket => ffi::BRACKET,
                    Delimiter::Brace => ffi::BRACE,
                    Delimiter::None => ffi::NONE,
                };
                stack.push((
                    std::mem::replace(&mut iter, group.stream().into_iter()),
                    flat.tokens.len(),
                ));
                flat.tokens.push(token);
                continue;
            }
            TokenTree::Ident(ident) => {
                token.kind = ffi::IDENT;
                push_text(&mut flat.text, &mut token, &ident)?;
                if flat.text[token.text as usize..] == *"$crate" {
                    flat.dollar_crates.push((span, ident));
                }
            }
            TokenTree::Punct(punct) => {
                token.kind = ffi::PUNCT;
                token.spacing = match punct.spacing() {
                    Spacing::Alone => ffi::ALONE,
                    Spacing::Joint => ffi::JOINT,
                };
                push_text(&mut flat.text, &mut token, &punct.as_char())?;
            }
            TokenTree::Literal(literal) => {
                token.kind = ffi::LITERAL;
                push_text(&mut flat.text, &mut token, &literal)?;
            }
        }
        flat.tokens.push(token);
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
    token.text = index(start)?;
    token.len = index(arena.len() - start)?;
    Ok(())
}

/// The spelling of a record, if it lies inside the arena on character boundaries.
fn spelling<'t>(text: &'t str, token: &ZorvelToken) -> Option<&'t str> {
    let start = token.text as usize;
    text.get(start..start.checked_add(token.len as usize)?)
}

/// Checks the engine's answer: kinds, balanced groups with partners that name each other,
/// span indices inside the table, and spellings that make valid tokens.
fn check(tokens: &[ZorvelToken], text: &str, span_count: usize) -> Result<(), String> {
    let mut open: Vec<usize> = Vec::new();
    for (i, token) in tokens.iter().enumerate() {
        let bad = |what: &str| Err(format!("the engine's output has {what} at token {i}"));
        if token.span as usize >= span_count {
            return bad("an unknown span");
        }
        if token.reserved & !ffi::LOCATED != 0 {
            return bad("unknown flags");
        }
        match token.kind {
            ffi::OPEN | ffi::CLOSE if token.delim > ffi::NONE => {
                return bad("an unknown delimiter")
            }
            ffi::OPEN => {
                let partner = token.partner as usize;
                if partner <= i || partner >= tokens.len() {
                    return bad("a group without its end");
                }
                open.push(i);
            }
            ffi::CLOSE => {
                let start = open.pop();
                if start != Some(token.partner as usize) {
                    return bad("a group end that closes no group");
                }
                let start = &tokens[token.partner as usize];
                if start.partner as usize != i || start.delim != token.delim {
                    return bad("a group end that closes no group");
                }
            }
            ffi::IDENT => match spelling(text, token) {
                Some(word) if valid_ident(word) => {}
                _ => return bad("an invalid identifier"),
            },
            ffi::PUNCT => {
                let mut chars = spelling(text, token).unwrap_or("").chars();
                match (chars.next(), chars.next()) {
                    (Some(c), None) if PUNCT_CHARS.contains(c) && token.spacing <= ffi::JOINT => {}
                    _ => return bad("invalid punctuation"),
                }
            }
            ffi::LITERAL => {
                if spelling(text, token).map_or(true, str::is_empty) {
                    return bad("an invalid literal");
                }
            }
            _ => return bad("an unknown kind of token"),
        }
    }
    if !open.is_empty() {
        return Err("the engine's output has an unclosed group".into());
    }
    Ok(())
}

/// The characters a `Punct` can hold.
const PUNCT_CHARS: &str = "=<>!~+-*/%^&|@.,;:#$?'";

/// Words that cannot follow `r#`.
const NOT_RAW: [&str; 5] = ["_", "self", "super", "Self", "crate"];

/// An identifier as `Ident::new` or `Ident::new_raw` takes it, or `$crate`, which the
/// compiler hands over for an item written by a `macro_rules!` macro. Non-ASCII characters
/// are left to the compiler, which knows the Unicode identifier classes.
fn valid_ident(word: &str) -> bool {
    if word == "$crate" {
        return true;
    }
    let (raw, name) = match word.strip_prefix("r#") {
        Some(name) => (true, name),
        None => (false, word),
    };
    let mut chars = name.chars();
    let Some(first) = chars.next() else {
        return false;
    };
    let start = first == '_' || first.is_ascii_alphabetic() || !first.is_ascii();
    let rest = chars.all(|c| c == '_' || c.is_ascii_alphanumeric() || !c.is_ascii());
    start && rest && !(raw && NOT_RAW.contains(&name))
}

/// A token's span from the table; a `LOCATED` token points there but resolves names at the
/// call site.
fn span_of(token: &ZorvelToken, spans: &[Span]) -> Span {
    let span = spans[token.span as usize];
    if token.reserved & ffi::LOCATED != 0 {
        Span::call_site().located_at(span)
    } else {
        span
    }
}

/// `$crate` as a token: compilers before 1.90 refuse it in `Ident::new`, so the input's own
/// token of that span is reused, which every compiler takes.
fn dollar_crate(token: &ZorvelToken, span: Span, dollar_crates: &[(u32, Ident)]) -> Ident {
    match dollar_crates.binary_search_by_key(&token.span, |(id, _)| *id) {
        Ok(found) => {
            let mut ident = dollar_crates[found].1.clone();
            ident.set_span(span);
            ident
        }
        Err(_) => Ident::new("$crate", span),
    }
}

/// Builds `proc_macro` tokens from records that `check` accepted; only a literal that the
/// compiler does not take is left to fail here.
fn rebuild(
    tokens: &[ZorvelToken],
    text: &str,
    spans: &[Span],
    dollar_crates: &[(u32, Ident)],
) -> Result<TokenStream, String> {
    // For each group being built: its Open record and the trees of its parent so far.
    let mut stack: Vec<(ZorvelToken, Vec<TokenTree>)> = Vec::new();
    let mut trees: Vec<TokenTree> = Vec::new();
    for token in tokens {
        let span = span_of(token, spans);
        let spelled = || spelling(text, token).unwrap_or_default();
        let tree = match token.kind {
            ffi::OPEN => {
                stack.push((*token, std::mem::take(&mut trees)));
                continue;
            }
            ffi::CLOSE => {
                let (open, parent) = stack.pop().expect("checked: groups balance");
                let delimiter = match open.delim {
                    ffi::PAREN => Delimiter::Parenthesis,
                    ffi::BRACKET => Delimiter::Bracket,
                    ffi::BRACE => Delimiter::Brace,
                    _ => Delimiter::None,
                };
                let stream = TokenStream::from_iter(std::mem::replace(&mut trees, parent));
                let mut group = Group::new(delimiter, stream);
                group.set_span(span_of(&open, spans));
                TokenTree::Group(group)
            }
            ffi::IDENT => TokenTree::Ident(match spelled() {
                "$crate" => dollar_crate(token, span, dollar_crates),
                word => match word.strip_prefix("r#") {
                    Some(name) => Ident::new_raw(name, span),
                    None => Ident::new(word, span),
                },
            }),
            ffi::PUNCT => {
                let c = spelled().chars().next().expect("checked: one character");
                let spacing = if token.spacing == ffi::JOINT {
                    Spacing::Joint
                } else {
                    Spacing::Alone
                };
                let mut punct = Punct::new(c, spacing);
                punct.set_span(span);
                TokenTree::Punct(punct)
            }
            _ => match Literal::from_str(spelled()) {
                Ok(mut literal) => {
                    literal.set_span(span);
                    TokenTree::Literal(literal)
                }
                Err(_) => {
                    return Err(format!(
                        "the engine's output has an invalid literal `{}`",
                        spelled()
                    ))
                }
            },
        };
        trees.push(tree);
    }
    Ok(TokenStream::from_iter(trees))
}

#[cfg(test)]
mod tests {
    use super::*;

    fn token(kind: u8, text: u32, len: u32, partner: u32) -> ZorvelToken {
        ZorvelToken {
            kind,
            text,
            len,
            span: 1,
            partner,
            ..ZorvelToken::default()
        }
    }

    /// `Ok ( r#type , ) "s"` as the engine would write it, over the arena `Okr#type,"s"`.
    fn sound() -> (Vec<ZorvelToken>, Vec<u8>) {
        let tokens = vec![
            token(ffi::IDENT, 0, 2, 0),
            token(ffi::OPEN, 0, 0, 4),
            token(ffi::IDENT, 2, 6, 0),
            token(ffi::PUNCT, 8, 1, 0),
            token(ffi::CLOSE, 0, 0, 1),
            token(ffi::LITERAL, 9, 3, 0),
        ];
        (tokens, b"Okr#type,\"s\"".to_vec())
    }

    /// The arenas here stay UTF-8; `expand` refuses any other before `check` runs.
    fn utf8(text: &[u8]) -> &str {
        std::str::from_utf8(text).expect("a UTF-8 arena")
    }

    #[test]
    fn sound_output_passes() {
        let (tokens, text) = sound();
        assert_eq!(check(&tokens, utf8(&text), 2), Ok(()));
        assert_eq!(check(&[], "", 1), Ok(()));
    }

    #[test]
    fn faulty_output_is_refused() {
        type Mutation = fn(&mut Vec<ZorvelToken>, &mut Vec<u8>);
        let cases: [(&str, Mutation, &str); 17] = [
            ("unknown kind", |t, _| t[0].kind = 5, "an unknown kind"),
            ("unknown flag", |t, _| t[0].reserved = 2, "unknown flags"),
            (
                "span outside the table",
                |t, _| t[3].span = 2,
                "an unknown span",
            ),
            (
                "unknown delimiter",
                |t, _| t[1].delim = 4,
                "an unknown delimiter",
            ),
            (
                "partner behind",
                |t, _| t[1].partner = 0,
                "a group without its end",
            ),
            (
                "partner past the end",
                |t, _| t[1].partner = 6,
                "a group without its end",
            ),
            (
                "close of nothing",
                |t, _| t[4].partner = 0,
                "closes no group",
            ),
            (
                "other delimiter",
                |t, _| t[4].delim = ffi::BRACE,
                "closes no group",
            ),
            (
                "open left open",
                |t, _| t[4] = token(ffi::PUNCT, 8, 1, 0),
                "an unclosed group",
            ),
            (
                "spelling past the arena",
                |t, _| t[5].len = 4,
                "an invalid literal",
            ),
            (
                "spelling that wraps",
                |t, _| t[5].len = u32::MAX,
                "an invalid literal",
            ),
            (
                "split character",
                |t, x| {
                    x.extend("é".bytes());
                    t[5] = token(ffi::LITERAL, 12, 1, 0);
                },
                "an invalid literal",
            ),
            (
                "identifier with a space",
                |_, x| x[1] = b' ',
                "an invalid identifier",
            ),
            (
                "identifier starting with a digit",
                |_, x| x[0] = b'1',
                "an invalid identifier",
            ),
            (
                "empty identifier",
                |t, _| t[0].len = 0,
                "an invalid identifier",
            ),
            (
                "two punctuation characters",
                |t, _| t[3].len = 2,
                "invalid punctuation",
            ),
            (
                "not a punctuation character",
                |t, _| t[3].text = 0,
                "invalid punctuation",
            ),
        ];
        for (what, mutate, message) in cases {
            let (mut tokens, mut text) = sound();
            mutate(&mut tokens, &mut text);
            let error = check(&tokens, utf8(&text), 2).expect_err(what);
            assert!(error.contains(message), "{what}: {error}");
        }
    }

    #[test]
    fn identifiers() {
        let cases = [
            ("x", true),
            ("_", true),
            ("_x9", true),
            ("r#type", true),
            ("r#x", true),
            ("größe", true),
            ("", false),
            ("r#", false),
            ("9x", false),
            ("a-b", false),
            ("r#self", false),
            ("r#Self", false),
            ("r#super", false),
            ("r#crate", false),
            ("r#_", false),
            ("self", true),
            ("$crate", true),
            ("r#$crate", false),
            ("$x", false),
            ("$", false),
        ];
        for (word, valid) in cases {
            assert_eq!(valid_ident(word), valid, "{word:?}");
        }
    }
}
