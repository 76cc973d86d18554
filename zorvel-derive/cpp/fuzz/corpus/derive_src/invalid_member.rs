#[error("{}", .0.1.2)] struct S((u8, (u8, u8, u8)));
