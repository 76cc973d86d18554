use std::error::Error as StdError;
use std::fmt::Debug;

use zorvel::Error;

#[derive(Debug, Error)]
pub enum Generic<T, E>
where
    T: Clone + Debug,
{
    #[error("value {0:?}")]
    Value(T),
    #[error(transparent)]
    Inner(E, E),
}

#[derive(Debug, Error)]
#[error("{0}")]
#[from]
pub struct NoTrailingComma<'a, T: Debug, const N: usize>(&'a [T; N])
where
    T: Clone;

// The fallback impls carry the generics and the where clause, so generic code using the types
// reports nothing more.
fn generic_use<T: Clone + Debug + 'static, E: Debug + 'static>(e: Generic<T, E>) -> String {
    let boxed: Box<dyn StdError> = Box::new(e);
    boxed.to_string()
}

fn main() {
    let _ = generic_use::<u8, String>(Generic::Value(1));
    let array = [1u8; 2];
    let _ = NoTrailingComma(&array).to_string();
}
