#[error("e")] enum E<T> where T: Clone { A(#[from] A), B { #[from] b: B }, C(T) }
