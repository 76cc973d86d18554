//! The splitting of `CXX`, `CXXFLAGS` and `AR` into words by the build logic that zorvel-derive
//! and zorvel-expand share: as a POSIX shell splits them.

#[path = "../../zorvel-derive/build/cxx.rs"]
mod cxx;

#[test]
fn variables_split_as_a_shell_splits_them() {
    let cases: &[(&str, &[&str])] = &[
        ("c++", &["c++"]),
        ("  ccache   clang++\t-m64 ", &["ccache", "clang++", "-m64"]),
        ("'/opt/my tools/c++' -O2", &["/opt/my tools/c++", "-O2"]),
        (r#"-DNAME="a b" -DQ='"x"'"#, &["-DNAME=a b", r#"-DQ="x""#]),
        (r#""a\"b\\c\d""#, &[r#"a"b\c\d"#]),
        (r"a\ b c", &["a b", "c"]),
        ("''", &[""]),
        ("@flags.rsp -g", &["@flags.rsp", "-g"]),
        ("", &[]),
    ];
    for &(text, words) in cases {
        let split = cxx::split_words(text).unwrap_or_else(|e| panic!("{text:?}: {e}"));
        assert_eq!(split, words, "{text:?}");
    }
    for text in ["'open", "\"open", "trailing\\"] {
        assert!(cxx::split_words(text).is_err(), "{text:?}");
    }
}
