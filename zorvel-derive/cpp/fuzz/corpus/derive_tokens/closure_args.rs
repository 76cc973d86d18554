#[error("{}", match .0 { Some(x) => x.len(), None => 0 })]
struct S(Option<String>);
