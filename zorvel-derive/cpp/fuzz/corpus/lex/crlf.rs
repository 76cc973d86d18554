struct S {
  a: u8,
}
/// doc
