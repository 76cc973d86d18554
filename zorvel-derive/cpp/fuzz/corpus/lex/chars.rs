'a' '\n' '\'' '\u{10FFFF}' b'x' b'\0' 'static 'a: 'b + 'c
