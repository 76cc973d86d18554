//! Where the spans of the generated tokens point, read from `zorvel-expand --spans`: the rules
//! that decide where the compiler reports an error in generated code.

use std::io::Write;
use std::process::{Command, Stdio};

/// `(WHERE, TOKEN)` lines of the tool's `--spans` view of `source`.
fn spans(source: &str) -> Vec<(String, String)> {
    let mut child = Command::new(env!("CARGO_BIN_EXE_zorvel-expand"))
        .args(["--spans", "-"])
        .stdin(Stdio::piped())
        .stdout(Stdio::piped())
        .spawn()
        .expect("zorvel-expand runs");
    child
        .stdin
        .take()
        .unwrap()
        .write_all(source.as_bytes())
        .unwrap();
    let output = child.wait_with_output().unwrap();
    assert!(
        output.status.success(),
        "zorvel-expand failed on:\n{source}"
    );
    String::from_utf8(output.stdout)
        .unwrap()
        .lines()
        .filter(|line| !line.starts_with("//"))
        .map(|line| {
            // The place is padded to a column; a token never starts with a blank.
            let (place, token) = line.rsplit_once("  ").expect("PLACE  TOKEN");
            (place.trim().to_string(), token.trim().to_string())
        })
        .collect()
}

#[test]
fn each_generated_token_points_where_its_rule_says() {
    let tuple_source = "\
#[derive(Debug, Error)]
#[error(\"x {0}\")]
pub struct A(#[source] std::io::Error);
";
    let enum_source = "\
#[derive(Debug, Error)]
pub enum E {
    #[error(\"read {path}\")]
    Read { path: String, source: std::io::Error },
    #[error(transparent)]
    Fmt(#[from] std::fmt::Error),
    #[error(\"{0:?} and {}\", .1)]
    Two(u8, u16),
}
";
    #[rustfmt::skip]
    let cases: &[(&str, &str, &str, &str)] = &[
        // (what, source, place, token)
        ("the derive's own keywords", tuple_source, "call-site", "impl"),
        ("the type's name", tuple_source, "3:12", "A"),
        ("the format string is the attribute's literal", tuple_source, "2:9", "\"x {_0}\""),
        ("a tuple field is bound as `_0` at the literal", tuple_source, "2:9", "_0"),
        ("`self` of a source is located at `#[source]`", tuple_source,
         "3:16, resolved at call-site", "self"),
        ("a variant's name", enum_source, "4:5", "Read"),
        ("a field named `source` is read at its name", enum_source, "4:26", "source"),
        ("an argument's binding is at the argument", enum_source, "7:30", "_1"),
        ("the type of `From` is the field's", enum_source, "6:27", "Error"),
        ("a transparent source is located at `transparent`", enum_source,
         "5:13, resolved at call-site", "source"),
    ];
    let mut failures = Vec::new();
    for &(what, source, place, token) in cases {
        let lines = spans(source);
        if !lines.iter().any(|(p, t)| p == place && t == token) {
            let places: Vec<&str> = lines
                .iter()
                .filter(|(_, t)| t == token)
                .map(|(p, _)| p.as_str())
                .collect();
            failures.push(format!(
                "{what}: `{token}` not at {place}; it is at {places:?}"
            ));
        }
    }
    assert!(failures.is_empty(), "{}", failures.join("\n"));
}
