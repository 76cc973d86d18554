#[error("{} {x} {0:?}, {len:>8}", .0.len(), x = .1, len = self.len())]
struct S(Vec<u8>, String);
