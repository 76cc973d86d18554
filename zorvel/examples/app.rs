// An application's errors in layers: reading the configuration fails with an I/O error, a
// parse error or an invalid value, each layer says what it was doing, and `main` prints every
// failure with its whole chain of sources, as a command-line program does.
use std::error::Error as _;
use std::fs;
use std::io;
use std::num::ParseIntError;
use std::path::{Path, PathBuf};

use zorvel::Error;

/// A line of the configuration file that does not parse.
#[derive(Debug, Error)]
pub enum ParseError {
    #[error("line {line}: expected `key = value`")]
    MissingEquals { line: usize },
    #[error("line {line}: unknown key `{key}`")]
    UnknownKey { line: usize, key: String },
    #[error("line {line}: the value of `{key}` is not a number")]
    NotANumber {
        line: usize,
        key: String,
        source: ParseIntError,
    },
}

/// Loading the configuration: reading the file, then its contents.
#[derive(Debug, Error)]
pub enum ConfigError {
    #[error("cannot read {path}")]
    Read { path: PathBuf, source: io::Error },
    #[error("{path} is not a valid configuration")]
    Parse {
        path: PathBuf,
        #[source]
        error: ParseError,
    },
    #[error("port {0} is reserved for the system (use 1024 or above)")]
    ReservedPort(u16),
}

/// What the application was doing when it failed.
#[derive(Debug, Error)]
pub enum AppError {
    #[error("cannot start the server")]
    Config(#[from] ConfigError),
    #[error("worker {id} stopped")]
    Worker {
        id: u32,
        #[source]
        cause: Box<dyn std::error::Error + Send + Sync>,
    },
}

#[derive(Debug)]
pub struct Config {
    port: u16,
    workers: u32,
}

fn parse(text: &str) -> Result<Config, ParseError> {
    let mut config = Config {
        port: 8080,
        workers: 1,
    };
    for (index, line) in text.lines().enumerate() {
        let line_number = index + 1;
        let line = line.trim();
        if line.is_empty() || line.starts_with('#') {
            continue;
        }
        let (key, value) = line
            .split_once('=')
            .ok_or(ParseError::MissingEquals { line: line_number })?;
        let (key, value) = (key.trim(), value.trim());
        let number = |source| ParseError::NotANumber {
            line: line_number,
            key: key.to_owned(),
            source,
        };
        match key {
            "port" => config.port = value.parse().map_err(number)?,
            "workers" => config.workers = value.parse().map_err(number)?,
            _ => {
                return Err(ParseError::UnknownKey {
                    line: line_number,
                    key: key.to_owned(),
                })
            }
        }
    }
    Ok(config)
}

fn load(path: &Path) -> Result<Config, ConfigError> {
    let text = fs::read_to_string(path).map_err(|source| ConfigError::Read {
        path: path.to_owned(),
        source,
    })?;
    let config = parse(&text).map_err(|error| ConfigError::Parse {
        path: path.to_owned(),
        error,
    })?;
    if config.port < 1024 {
        return Err(ConfigError::ReservedPort(config.port));
    }
    Ok(config)
}

fn start(path: &Path) -> Result<String, AppError> {
    let config = load(path)?; // `From<ConfigError>` comes from `#[from]`
    if config.workers == 0 {
        return Err(AppError::Worker {
            id: 0,
            cause: "no worker threads configured".into(),
        });
    }
    Ok(format!(
        "listening on port {} with {} workers",
        config.port, config.workers
    ))
}

/// Prints an error and each of its sources, one per line.
fn report(error: &dyn std::error::Error) {
    println!("error: {error}");
    let mut source = error.source();
    while let Some(cause) = source {
        println!("  caused by: {cause}");
        source = cause.source();
    }
}

fn main() -> io::Result<()> {
    let dir = std::env::temp_dir().join(format!("zorvel-app-example-{}", std::process::id()));
    fs::create_dir_all(&dir)?;
    let files = [
        ("good.conf", "# the server\nport = 8080\nworkers = 4\n"),
        ("typo.conf", "port = 80O0\n"),
        ("unknown.conf", "port = 8080\ncolour = blue\n"),
        ("broken.conf", "port 8080\n"),
        ("low.conf", "port = 80\n"),
        ("idle.conf", "workers = 0\n"),
    ];
    for (name, text) in files {
        fs::write(dir.join(name), text)?;
    }

    let names = files.iter().map(|(name, _)| *name).chain(["missing.conf"]);
    for name in names {
        println!("[{name}]");
        match start(&dir.join(name)) {
            Ok(status) => println!("{status}"),
            Err(error) => report(&error),
        }
    }

    // A caller can still look at what went wrong, through the chain or the variants.
    let error = start(&dir.join("typo.conf")).unwrap_err();
    let innermost = std::iter::successors(error.source(), |&e| e.source()).last();
    assert!(innermost.is_some_and(|e| e.is::<ParseIntError>()));
    assert!(matches!(error, AppError::Config(ConfigError::Parse { .. })));

    fs::remove_dir_all(&dir)
}
