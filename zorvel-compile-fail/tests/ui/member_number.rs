use zorvel::Error;

#[derive(Debug, Error)]
#[error("{}", .0u8)]
pub struct Suffixed(u8);

#[derive(Debug, Error)]
#[error("{}", f(.4294967296))]
pub struct TooLarge(u8);

fn f<T>(_: T) -> u8 {
    0
}

fn main() {
    let _ = Suffixed(1).to_string();
}
