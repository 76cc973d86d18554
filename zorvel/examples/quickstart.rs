// Derives a few error types, builds one value of each and prints its message and source chain.
use std::path::PathBuf;

use zorvel::Error;

/// A struct error: the message names its fields.
#[derive(Debug, Error)]
#[error("cannot parse {path} at line {line}: {reason}")]
pub struct ParseError {
    path: PathBuf,
    line: usize,
    reason: String,
}

/// An enum error: one message per variant, and `From<std::io::Error>` from `#[from]`.
#[derive(Debug, Error)]
pub enum ConfigError {
    #[error("cannot read the configuration")]
    Io(#[from] std::io::Error),
    #[error("the configuration is invalid")]
    Parse(#[source] ParseError),
    #[error("unknown key `{0}` (expected one of {1:?})")]
    UnknownKey(String, Vec<&'static str>),
}

/// The top of a chain: the source is found by its name.
#[derive(Debug, Error)]
#[error("the service `{name}` failed to start")]
pub struct StartError {
    name: String,
    source: ConfigError,
}

fn read_config(path: &str) -> Result<String, ConfigError> {
    Ok(std::fs::read_to_string(path)?)
}

/// Prints what `Display` writes for the error and for each of its sources in turn.
fn show(what: &str, error: &dyn std::error::Error) {
    println!("{what}:");
    println!("    {error}");
    let mut source = error.source();
    while let Some(cause) = source {
        println!("    caused by: {cause}");
        source = cause.source();
    }
}

fn main() {
    println!("Three errors built by this example, each with its chain of sources.\n");
    let missing = read_config("no/such/file.toml").unwrap_err();
    show(
        "StartError, from a missing file (`?` converted the io::Error)",
        &StartError {
            name: "web".into(),
            source: missing,
        },
    );

    let parse = ParseError {
        path: PathBuf::from("config/app.toml"),
        line: 12,
        reason: "expected `=`".into(),
    };
    show(
        "StartError, from a ParseError",
        &StartError {
            name: "worker".into(),
            source: ConfigError::Parse(parse),
        },
    );

    show(
        "ConfigError::UnknownKey",
        &ConfigError::UnknownKey("colour".into(), vec!["color", "size"]),
    );
}
