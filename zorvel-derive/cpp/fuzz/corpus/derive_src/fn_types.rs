#[error("f")] struct S<F: Fn(u8) -> u8> { f: F, g: fn(&str) -> Result<(), Box<dyn Error>>, h: <T as Iterator>::Item }
