// Derives a few error types and prints their messages and source chains.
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

fn report(error: &dyn std::error::Error) {
    println!("error: {error}");
    let mut source = error.source();
    while let Some(cause) = source {
        println!("  caused by: {cause}");
        source = cause.source();
    }
}

fn main() {
    let missing = read_config("no/such/file.toml").unwrap_err();
    report(&StartError {
        name: "web".into(),
        source: missing,
    });

    let parse = ParseError {
        path: PathBuf::from("config/app.toml"),
        line: 12,
        reason: "expected `=`".into(),
    };
    report(&StartError {
        name: "worker".into(),
        source: ConfigError::Parse(parse),
    });

    report(&ConfigError::UnknownKey(
        "colour".into(),
        vec!["color", "size"],
    ));
}
