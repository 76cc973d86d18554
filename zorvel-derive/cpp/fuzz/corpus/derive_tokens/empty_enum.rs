#[error("never")] enum Never {}
