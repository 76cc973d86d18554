//! The library's error types at work, from a crate that uses them as a dependent would.

use std::error::Error as _;

use zorvel_library_check::{Context, DecodeError, Opaque, Overflow};

fn overflow() -> Overflow {
    Overflow { needed: 4, got: 9 }
}

#[test]
fn no_std_types_display_convert_and_chain() {
    let cases: [(Box<dyn std::error::Error>, &str, Option<&str>); 5] = [
        (
            Box::new(overflow()),
            "the buffer holds 4 bytes at most, not 9",
            None,
        ),
        (
            Box::new(DecodeError::from(overflow())),
            "cannot decode",
            Some("the buffer holds 4 bytes at most, not 9"),
        ),
        (
            Box::new(DecodeError::from(std::fmt::Error)),
            "an error occurred when formatting an argument",
            None,
        ),
        (
            Box::new(Context {
                context: "header",
                source: std::fmt::Error,
            }),
            "header: an error occurred when formatting an argument",
            Some("an error occurred when formatting an argument"),
        ),
        (
            Box::new(Opaque::from(overflow())),
            "the buffer holds 4 bytes at most, not 9",
            None,
        ),
    ];
    for (error, message, source) in cases {
        assert_eq!(error.to_string(), message);
        assert_eq!(
            error.source().map(|s| s.to_string()).as_deref(),
            source,
            "{message}"
        );
    }
    let tagged = DecodeError::Tag {
        tag: 7,
        source: overflow(),
    };
    assert_eq!(
        tagged.to_string(),
        "bad tag 0x07 (the buffer holds 4 bytes at most, not 9)"
    );
}

// Expanded here, in another crate: every `$crate::...` names the library.
zorvel_library_check::define_error!(RequestError);
zorvel_library_check::define_tagged!(Tagged);

#[test]
fn items_of_exported_macros_name_their_crate() {
    let error = RequestError::from(overflow());
    assert_eq!(error.to_string(), "overflow");
    assert!(error.source().is_some());
    assert_eq!(RequestError::Status(404).to_string(), "status 404: failed");
    assert_eq!(RequestError::Status(200).to_string(), "status 200: fine");
    assert_eq!(Tagged(3u8).to_string(), "tagged 3");
    let _: &dyn std::error::Error = &Tagged(3u8);
}
