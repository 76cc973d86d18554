//! Messages beyond plain ASCII words: characters that the compiler refuses to see raw in a
//! literal, field names beyond ASCII, and fields whose names are keywords.
#![allow(non_snake_case, uncommon_codepoints)]

use zorvel::Error;

// Each code point that changes the direction of text, escaped in the message as the
// compiler requires; the derive must write them so too.
#[derive(Debug, Error)]
pub enum Direction {
    #[error("\u{202A}{0}")]
    LeftToRightEmbedding(u8),
    #[error("\u{202B}{0}")]
    RightToLeftEmbedding(u8),
    #[error("\u{202C}{0}")]
    PopDirectionalFormatting(u8),
    #[error("\u{202D}{0}")]
    LeftToRightOverride(u8),
    #[error("\u{202E} {0}")]
    RightToLeftOverride(u8),
    #[error("\u{2066}{0}")]
    LeftToRightIsolate(u8),
    #[error("\u{2067}{0}")]
    RightToLeftIsolate(u8),
    #[error("\u{2068}{0}")]
    FirstStrongIsolate(u8),
    #[error("a\u{2069}b\u{200F}c")]
    PopDirectionalIsolate,
}

#[test]
fn direction_marks_are_written_escaped() {
    let cases = [
        (Direction::LeftToRightEmbedding(1), format!("\u{202A}{}", 1)),
        (Direction::RightToLeftEmbedding(2), format!("\u{202B}{}", 2)),
        (
            Direction::PopDirectionalFormatting(3),
            format!("\u{202C}{}", 3),
        ),
        (Direction::LeftToRightOverride(4), format!("\u{202D}{}", 4)),
        (Direction::RightToLeftOverride(5), format!("\u{202E} {}", 5)),
        (Direction::LeftToRightIsolate(6), format!("\u{2066}{}", 6)),
        (Direction::RightToLeftIsolate(7), format!("\u{2067}{}", 7)),
        (Direction::FirstStrongIsolate(8), format!("\u{2068}{}", 8)),
        (
            Direction::PopDirectionalIsolate,
            "a\u{2069}b\u{200F}c".to_string(),
        ),
    ];
    for (error, expected) in cases {
        assert_eq!(
            error.to_string().as_bytes(),
            expected.as_bytes(),
            "{error:?}"
        );
    }
}

#[derive(Debug, Error)]
#[error("{größe} of {名前} ({größe_x}, {größe:?})", größe_x = .größe + 1)]
pub struct Unicode {
    größe: u32,
    名前: &'static str,
}

#[derive(Debug, Error)]
pub enum Keywords {
    #[error("{type}/{match:?}")]
    Named { r#type: &'static str, r#match: u8 },
    #[error("{type} and {r#type}")]
    Both { r#type: char },
    #[error("{loop}", r#loop = .r#loop * 2)]
    Explicit { r#loop: u8 },
    #[error("{path} {path:?}", path = .r#path + 1)]
    Shadowed { r#path: u8 },
}

#[test]
fn names_beyond_ascii_words() {
    let cases = [
        (
            Unicode {
                größe: 3,
                名前: "x",
            }
            .to_string(),
            "3 of x (4, 3)",
        ),
        (
            Keywords::Named {
                r#type: "t",
                r#match: 9,
            }
            .to_string(),
            "t/9",
        ),
        (Keywords::Both { r#type: 'c' }.to_string(), "c and c"),
        (Keywords::Explicit { r#loop: 4 }.to_string(), "8"),
        (Keywords::Shadowed { r#path: 4 }.to_string(), "5 5"),
    ];
    for (message, expected) in cases {
        assert_eq!(message, expected);
    }
}
