#[error("d")] #[repr(u8)] enum D { A = 1, B = 2 + 3, #[error("{0}")] C(u8) = 4 }
