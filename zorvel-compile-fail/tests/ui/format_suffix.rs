use zorvel::Error;

#[derive(Debug, Error)]
#[error("x{0}"suffix)]
pub struct Suffixed(u8);

#[derive(Debug, Error)]
pub enum RawSuffixed {
    #[error(r#"y"#s)]
    A,
}

fn main() {}
