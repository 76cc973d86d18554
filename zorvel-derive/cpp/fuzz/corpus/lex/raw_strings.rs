r"a" r#"b"# r##"c"#"##  br#"d"# cr"e" b"\x7f" c"\u{1F600}"
