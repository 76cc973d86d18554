//! Messages: field shorthands in the format string, leading-dot field references in the
//! arguments, named arguments, and the formatting bounds inferred for generic fields.

use std::path::{Path, PathBuf};

use zorvel::Error;

#[derive(Debug, Error)]
#[error("{name} / {name:?} / {{braces}} {{0}} / {{{count}}} / }}")]
struct ShorthandAndEscapes {
    name: String,
    count: u32,
}

// In a struct with named fields `{0}` is the first positional argument.
#[derive(Debug, Error)]
#[error("{0} then {1}: {name}", .second, .first)]
struct PositionalInNamed {
    first: u8,
    second: u8,
    name: &'static str,
}

#[derive(Debug, Error)]
#[error("{0:#x} {0:#010b} {1:?} {1} {0:>5}|{0:<4}|{2:+.2} {2:e}")]
struct Specs(u32, String, f64);

#[derive(Debug, Error)]
#[error("[{:>8}] [{0:^7}] [{x:>width$}] [{y:.prec$}] [{x:>w$}]", .label, width = 6, prec = 2, w = *.w)]
struct WidthAndPrecision {
    label: &'static str,
    x: i32,
    y: f64,
    w: usize,
}

#[derive(Debug, Error)]
#[error("{r#type} {r#type:?} {}", .r#type.len())]
struct Raw {
    r#type: String,
}

#[derive(Debug, Error)]
#[error("{code}", code = 7)]
struct NamedShadowsField {
    code: u32,
}

#[derive(Debug, Error)]
#[error("{0} {1}", _0 = "shadowed")]
struct NamedShadowsTuple(u32, u32);

// A name that is no field is captured from the scope of the `fmt` method, like a constant.
const LIMIT: u32 = 64;

#[derive(Debug, Error)]
#[error("{count} of {LIMIT}")]
struct NotAField {
    count: u32,
}

#[derive(Debug, Error)]
#[error("{a} {} {b:?}", .b,)]
struct TrailingComma {
    a: u8,
    b: u8,
}

#[test]
fn shorthands_and_specs() {
    let cases = [
        (
            ShorthandAndEscapes {
                name: "n".into(),
                count: 5,
            }
            .to_string(),
            r#"n / "n" / {braces} {0} / {5} / }"#,
        ),
        (
            PositionalInNamed {
                first: 1,
                second: 2,
                name: "x",
            }
            .to_string(),
            "2 then 1: x",
        ),
        (
            Specs(255, "s".into(), 1500.0).to_string(),
            r#"0xff 0b11111111 "s" s   255|255 |+1500.00 1.5e3"#,
        ),
        (
            WidthAndPrecision {
                label: "lbl",
                x: 42,
                y: 1.23456,
                w: 4,
            }
            .to_string(),
            "[     lbl] [  lbl  ] [    42] [1.23] [  42]",
        ),
        (
            Raw {
                r#type: "kind".into(),
            }
            .to_string(),
            r#"kind "kind" 4"#,
        ),
        (NamedShadowsField { code: 1 }.to_string(), "7"),
        (NamedShadowsTuple(1, 2).to_string(), "shadowed 2"),
        (NotAField { count: 3 }.to_string(), "3 of 64"),
        (TrailingComma { a: 1, b: 2 }.to_string(), "1 2 2"),
    ];
    for (actual, expected) in cases {
        assert_eq!(actual, expected);
    }
}

#[derive(Debug, Error)]
#[error("{:?} {:?} {} {}", .0, .1, .0.1, .1.len())]
struct LeadingDots((u8, &'static str), Vec<u8>);

#[derive(Debug, Error)]
#[error("{}|{}|{}|{}", .name.trim().to_uppercase(), .items.len(), .items.iter().map(|i| i * 2).sum::<i32>(), .items.iter().map(|_| .x).sum::<i32>())]
struct Chains {
    name: String,
    items: Vec<i32>,
    x: i32,
}

#[derive(Debug, Error)]
#[error("{}|{}|{}|{}|{}|{}", if *.ok { "ok" } else { "bad" }, match .level { 0 => "low", 1..=5 => "mid", _ => "high" }, .a == .b, -.a + *.b * 2, !*.ok, { let t = .a * 3; t + *.b })]
struct Expressions {
    ok: bool,
    level: u8,
    a: i32,
    b: i32,
}

#[derive(Debug, Error)]
enum VariantArguments {
    #[error("{0:>4}|{1:<3}| {}", .0 + .1)]
    Tuple(u8, u8),
    #[error("{x:?} has {} chars", .x.chars().count())]
    Named { x: &'static str },
}

#[test]
fn leading_dot_arguments() {
    let cases = [
        (
            LeadingDots((7, "seven"), vec![1, 2, 3]).to_string(),
            "(7, \"seven\") [1, 2, 3] seven 3".to_owned(),
        ),
        (
            Chains {
                name: " ab ".into(),
                items: vec![1, 2, 3],
                x: 9,
            }
            .to_string(),
            "AB|3|12|27".to_owned(),
        ),
        (
            Expressions {
                ok: true,
                level: 3,
                a: 2,
                b: 5,
            }
            .to_string(),
            "ok|mid|false|8|false|11".to_owned(),
        ),
        (
            Expressions {
                ok: false,
                level: 0,
                a: 4,
                b: 4,
            }
            .to_string(),
            "bad|low|true|4|true|16".to_owned(),
        ),
        (
            VariantArguments::Tuple(1, 2).to_string(),
            "   1|2  | 3".to_owned(),
        ),
        (
            VariantArguments::Named { x: "héllo" }.to_string(),
            "\"héllo\" has 5 chars".to_owned(),
        ),
    ];
    for (actual, expected) in cases {
        assert_eq!(actual, expected);
    }
}

#[derive(Debug, Error)]
#[error("cannot open {path} ({path:?})")]
struct OpenFile {
    path: PathBuf,
}

#[derive(Debug, Error)]
#[error("bad path {0}")]
struct BorrowedPath<'a>(&'a Path);

#[derive(Debug, Error)]
#[error("{} {:?}", .0.display(), .0)]
struct PathArgument(PathBuf);

#[test]
fn paths_show_their_display_form() {
    let path = Path::new("dir").join("file.txt");
    let shown = path.display().to_string();
    let debug = format!("{path:?}");
    assert_eq!(
        OpenFile { path: path.clone() }.to_string(),
        format!("cannot open {shown} ({debug})")
    );
    assert_eq!(BorrowedPath(&path).to_string(), format!("bad path {shown}"));
    assert_eq!(
        PathArgument(path.clone()).to_string(),
        format!("{shown} {debug}")
    );
}

/// Implements `Debug` and nothing else.
#[derive(Debug)]
struct OnlyDebug;

#[derive(Debug, Error)]
#[error("{0:?}")]
struct DebugOnly<T>(T);

#[derive(Debug, Error)]
#[error("{0:x?}")]
struct HexDebug<T>(T);

// Each field needs exactly the trait that its letter after the colon names; a wrong one would
// not compile.
#[derive(Debug, Error)]
#[error("{0:o} {1:x} {2:X} {3:b} {4:e} {5:E} {6:?} {7}")]
struct Radix<A, B, C, D, E, F, G, H>(A, B, C, D, E, F, G, H);

#[derive(Debug, Error)]
#[error("{value:>6} {}", .value)]
struct Padded<T> {
    value: T,
}

#[test]
fn generic_fields_get_the_bound_of_their_spec() {
    assert_eq!(DebugOnly(OnlyDebug).to_string(), "OnlyDebug");
    assert_eq!(HexDebug(vec![10u8, 255]).to_string(), "[a, ff]");
    assert_eq!(
        Radix(8u8, 255u16, 255u32, 5u8, 1500.0f64, 0.25f32, OnlyDebug, 'c').to_string(),
        "10 ff FF 101 1.5e3 2.5E-1 OnlyDebug c"
    );
    assert_eq!(Padded { value: 'p' }.to_string(), "     p p");
}
