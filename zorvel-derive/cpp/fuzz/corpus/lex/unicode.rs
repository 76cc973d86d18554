struct Größe { λ: u8, 名前: String } // comment ✓
 fn é() {}
