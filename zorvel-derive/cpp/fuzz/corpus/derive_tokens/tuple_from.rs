#[error("io error: {0}")]
struct IoError(#[from] std::io::Error);
