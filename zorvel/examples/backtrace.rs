// Backtraces handed out through `Error::provide`, which is not stable yet: run this with a
// nightly compiler, or with `RUSTC_BOOTSTRAP=1 cargo run -p zorvel --example backtrace`.
//
// A crate of your own writes `#![feature(error_generic_member_access)]` at its root. This
// example asks for it only where `zorvel`'s build script found the feature, so that on other
// compilers it still builds and says what it would have shown.
#![cfg_attr(zorvel_nightly, feature(error_generic_member_access))]

#[cfg(zorvel_nightly)]
mod with_backtraces {
    use std::backtrace::{Backtrace, BacktraceStatus};
    use std::error::{request_ref, Error as _};

    use zorvel::Error;

    /// The error at the bottom of the chain, which records where it happened.
    #[derive(Debug, Error)]
    #[error("the index of {table} is corrupt")]
    pub struct Corrupt {
        table: String,
        backtrace: Backtrace,
    }

    /// A layer above it: `From` captures a backtrace of its own, and `provide` asks the
    /// source first, so the deeper backtrace is the one found.
    #[derive(Debug, Error)]
    #[error("cannot open the store")]
    pub struct OpenFailed {
        #[from]
        source: Corrupt,
        backtrace: Backtrace,
    }

    /// A backtrace that is there only sometimes needs the attribute; so does a source that
    /// is to be asked for its backtrace when the error holds none of its own.
    #[derive(Debug, Error)]
    pub enum QueryError {
        #[error("the query timed out")]
        Timeout {
            #[backtrace]
            backtrace: Option<Backtrace>,
        },
        #[error("the store failed")]
        Store(
            #[from]
            #[backtrace]
            OpenFailed,
        ),
    }

    fn check_index(table: &str) -> Result<(), Corrupt> {
        Err(Corrupt {
            table: table.to_owned(),
            // Recorded whatever RUST_BACKTRACE says; `Backtrace::capture()` follows it.
            backtrace: Backtrace::force_capture(),
        })
    }

    fn open(table: &str) -> Result<(), OpenFailed> {
        check_index(table)?;
        Ok(())
    }

    fn query(table: &str) -> Result<(), QueryError> {
        open(table)?;
        Ok(())
    }

    /// The first frames of a backtrace, or why there are none.
    fn describe(backtrace: &Backtrace) -> String {
        match backtrace.status() {
            BacktraceStatus::Captured => {
                let text = backtrace.to_string();
                let frames: Vec<&str> = text.lines().take(4).collect();
                format!("captured:\n{}\n    ...", frames.join("\n"))
            }
            BacktraceStatus::Disabled => "disabled (set RUST_BACKTRACE=1 to capture it)".to_owned(),
            _ => "not supported on this platform".to_owned(),
        }
    }

    pub fn main() {
        let error = query("users").unwrap_err();
        println!("error: {error}");
        let mut source = error.source();
        while let Some(cause) = source {
            println!("  caused by: {cause}");
            source = cause.source();
        }

        let found = request_ref::<Backtrace>(&error).expect("a backtrace is provided");
        println!("the backtrace found: {}", describe(found));
        if let QueryError::Store(open) = &error {
            // The one `From` captured is still there; it was only not the first one asked.
            assert!(std::ptr::eq(found, &open.source.backtrace));
            println!("the outer backtrace: {}", describe(&open.backtrace));
        }

        let timeout = QueryError::Timeout { backtrace: None };
        assert!(request_ref::<Backtrace>(&timeout).is_none());
        println!("`{timeout}` provides no backtrace");
    }
}

fn main() {
    #[cfg(zorvel_nightly)]
    with_backtraces::main();
    #[cfg(not(zorvel_nightly))]
    println!(
        "note: this compiler does not offer `error_generic_member_access`, which `provide` \
         needs; run the example with a nightly compiler or with RUSTC_BOOTSTRAP=1"
    );
}
