use std::error::Error as StdError;

use zorvel::Error;

#[derive(Debug)]
pub struct NoDisplay;

#[derive(Debug, Error)]
#[error("{0}")]
pub struct Shown<T>(T);

#[derive(Debug, Error)]
#[error("{0:x}")]
pub struct Hex<T>(T);

#[derive(Debug, Error)]
#[error(transparent)]
pub struct Wrap<E>(E);

#[derive(Debug, Error)]
#[error("with source")]
pub struct WithSource<E> {
    #[source]
    inner: E,
}

fn main() {
    let _: Box<dyn StdError> = Box::new(Shown(NoDisplay));
    let _ = Hex("text").to_string();
    let _ = Wrap(String::new()).source();
    let _ = WithSource { inner: 0u8 }.source();
}
