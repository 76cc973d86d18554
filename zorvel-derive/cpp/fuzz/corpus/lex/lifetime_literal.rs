'a'b '1 'ab' r#"
"#