use std::borrow::Cow;
use std::error::Error as StdError;

use zorvel::Error;

#[derive(Debug, Error)]
#[error("borrowed source")]
pub struct Borrowed<'a> {
    #[source]
    inner: &'a (dyn StdError + 'static),
}

#[derive(Debug, Error)]
#[error("boxed borrowed source")]
pub struct BoxedBorrowed<'a>(#[source] Box<Inner<'a>>);

#[derive(Debug, Error)]
pub enum FromBorrowed<'a> {
    #[error("from a cow")]
    Cow(#[from] Cow<'a, Inner<'static>>),
}

#[derive(Debug, Error, Clone)]
#[error("inner")]
pub struct Inner<'a>(&'a str);

fn main() {}
