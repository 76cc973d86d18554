/*! ÿ */ #[error("x")] struct S;
