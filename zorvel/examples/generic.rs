// Generic error types: the derive adds the bounds that its implementations need, inferred from
// the fields they use, so one type serves several kinds of key and of underlying error.
use std::collections::HashMap;
use std::error::Error as _;
use std::fmt::Debug;
use std::num::ParseIntError;

use zorvel::Error;

/// Looking a key up in a store whose backend fails with errors of its own.
///
/// The derive writes `K: Debug` on `Display` (for `{0:?}`), and for the transparent variant
/// `E: std::error::Error` on `Error` and `E: Display` on `Display`.
#[derive(Debug, Error)]
pub enum LookupError<K, E> {
    #[error("no entry for {0:?}")]
    Missing(K),
    #[error(transparent)]
    Backend(E),
}

/// An operation that kept failing: the last error is the source (`E: Error + 'static`).
#[derive(Debug, Error)]
#[error("gave up after {attempts} attempts")]
pub struct GaveUp<E> {
    attempts: u32,
    #[source]
    last: E,
}

fn retry<T, E>(
    attempts: u32,
    mut operation: impl FnMut(u32) -> Result<T, E>,
) -> Result<T, GaveUp<E>> {
    let mut attempt = 1;
    loop {
        match operation(attempt) {
            Ok(value) => return Ok(value),
            Err(last) if attempt == attempts => return Err(GaveUp { attempts, last }),
            Err(_) => attempt += 1,
        }
    }
}

/// A backend that stores numbers as text, and fails on text that is not one.
fn lookup(
    store: &HashMap<&'static str, &'static str>,
    key: &'static str,
) -> Result<i64, LookupError<&'static str, ParseIntError>> {
    let text = store.get(key).ok_or(LookupError::Missing(key))?;
    text.parse().map_err(LookupError::Backend)
}

fn report(error: &dyn std::error::Error) {
    println!("error: {error}");
    let mut source = error.source();
    while let Some(cause) = source {
        println!("  caused by: {cause}");
        source = cause.source();
    }
}

fn main() {
    let store = HashMap::from([("answer", "42"), ("typo", "4two")]);
    for key in ["answer", "typo", "question"] {
        match lookup(&store, key) {
            Ok(value) => println!("{key} = {value}"),
            Err(error) => report(&error),
        }
    }

    // The same types with other parameters: a numeric key, an I/O error behind the retries.
    report(&LookupError::<u64, std::io::Error>::Missing(7));
    let flaky = retry(3, |attempt| {
        Err::<(), _>(std::io::Error::other(format!(
            "attempt {attempt} timed out"
        )))
    });
    let error = flaky.unwrap_err();
    report(&error);
    assert_eq!(error.source().unwrap().to_string(), "attempt 3 timed out");
    assert_eq!(
        retry(3, |attempt| if attempt < 2 {
            Err("busy")
        } else {
            Ok(attempt)
        })
        .ok(),
        Some(2)
    );

    // Generic errors nest: the source of this one is a `LookupError`, whose own is the parse error.
    let error = retry(2, |_| lookup(&store, "typo")).unwrap_err();
    report(&error);
}
