//! The runtime traits that generated code calls, used the way it calls them: on a field's
//! place (`self.source.as_dyn_error()`) and on a reference to it (a match binding, or the
//! result of `.as_ref()?`).

use std::error::Error;
use std::fmt::{self, Debug, Display};
use std::ops::Deref;
use std::panic::UnwindSafe;
use std::path::{Path, PathBuf};
use std::sync::Arc;

use zorvel::__private::{AsDisplay, AsDynError};

#[derive(Debug)]
struct Leaf;

impl Display for Leaf {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        f.write_str("leaf")
    }
}

impl Error for Leaf {}

#[derive(Debug)]
struct Outer(Leaf);

impl Display for Outer {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        f.write_str("outer")
    }
}

impl Error for Outer {
    fn source(&self) -> Option<&(dyn Error + 'static)> {
        Some(&self.0)
    }
}

fn addr<T: ?Sized>(r: &T) -> *const () {
    (r as *const T).cast()
}

/// The messages of an error and of its sources, outermost first.
fn chain(error: &(dyn Error + 'static)) -> Vec<String> {
    let mut messages = vec![error.to_string()];
    let mut source = error.source();
    while let Some(cause) = source {
        messages.push(cause.to_string());
        source = cause.source();
    }
    messages
}

#[test]
fn trait_objects_of_every_marker_combination_are_handed_out_unchanged() {
    macro_rules! case {
        ($($object:ty),*) => {$({
            let field: Box<$object> = Box::new(Outer(Leaf));
            let by_place: &(dyn Error + 'static) = field.as_dyn_error();
            let binding = &field;
            let by_reference: &(dyn Error + 'static) = binding.as_dyn_error();
            let name = stringify!($object);
            assert_eq!(addr(by_place), addr(&*field), "{name}");
            assert_eq!(addr(by_reference), addr(&*field), "{name}");
            assert_eq!(chain(by_place), ["outer", "leaf"], "{name}");
        })*};
    }
    case!(
        dyn Error,
        dyn Error + Send,
        dyn Error + Sync,
        dyn Error + Send + Sync,
        dyn Error + UnwindSafe,
        dyn Error + Send + UnwindSafe,
        dyn Error + Sync + UnwindSafe,
        dyn Error + Send + Sync + UnwindSafe
    );
}

/// A source field whose type only derefs to a trait object.
struct Handle(Box<dyn Error + Send + Sync>);

impl Deref for Handle {
    type Target = dyn Error + Send + Sync;

    fn deref(&self) -> &Self::Target {
        &*self.0
    }
}

#[test]
fn concrete_shared_and_deref_sources() {
    let concrete = Outer(Leaf);
    assert_eq!(addr(concrete.as_dyn_error()), addr(&concrete));
    let binding = &concrete;
    assert_eq!(addr(binding.as_dyn_error()), addr(&concrete));

    // `Arc<dyn Error>` is itself an error that forwards to what it holds.
    let shared: Arc<dyn Error + Send + Sync> = Arc::new(Outer(Leaf));
    assert_eq!(chain(shared.as_dyn_error()), ["outer", "leaf"]);

    let handle = Handle(Box::new(Outer(Leaf)));
    assert_eq!(addr(handle.as_dyn_error()), addr(&*handle.0));

    // The `Option` source: `self.source.as_ref()?.as_dyn_error()`.
    fn optional(field: &Option<Box<dyn Error + Send + Sync>>) -> Option<&(dyn Error + 'static)> {
        Some(field.as_ref()?.as_dyn_error())
    }
    assert!(optional(&None).is_none());
    assert_eq!(
        optional(&Some(Box::new(Leaf)))
            .map(|e| e.to_string())
            .as_deref(),
        Some("leaf")
    );
}

/// An error that borrows: only `std::error::Error::source` of it can be asked for, as a
/// transparent wrapper `Wrapper<'a>(Borrowed<'a>)` does.
#[derive(Debug)]
struct Borrowed<'a>(&'a Leaf);

impl Display for Borrowed<'_> {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        write!(f, "borrowed {}", self.0)
    }
}

impl Error for Borrowed<'_> {
    fn source(&self) -> Option<&(dyn Error + 'static)> {
        Some(&Leaf)
    }
}

fn transparent_source<'r>(field: &'r Borrowed<'_>) -> Option<&'r (dyn Error + 'static)> {
    Error::source(field.as_dyn_error())
}

#[test]
fn borrowing_errors_forward_their_source() {
    let leaf = Leaf;
    let field = Borrowed(&leaf);
    assert_eq!(field.as_dyn_error().to_string(), "borrowed leaf");
    assert_eq!(
        transparent_source(&field).map(|e| e.to_string()).as_deref(),
        Some("leaf")
    );
}

#[test]
fn display_adapter_shows_values_and_paths_both_ways() {
    // What `"{0} ({0:?})"` does with the argument `_0 = _0.as_display()`.
    fn both<T: Display + Debug>(value: T) -> String {
        format!("{value} ({value:?})")
    }
    // Struct and match bindings are references to the fields.
    let (path_buf, path, text, number, owned) = (
        &PathBuf::from("dir/file name.txt"),
        &Path::new("a/b"),
        &"say \"hi\"",
        &-7,
        &String::from("owned"),
    );
    let cases = [
        (
            both(path_buf.as_display()),
            r#"dir/file name.txt ("dir/file name.txt")"#,
        ),
        (both(path.as_display()), r#"a/b ("a/b")"#),
        (both(text.as_display()), r#"say "hi" ("say \"hi\"")"#),
        (both(number.as_display()), "-7 (-7)"),
        (both(owned.as_display()), r#"owned ("owned")"#),
    ];
    for (shown, want) in cases {
        assert_eq!(shown, want);
    }
    // An unsized path behind any pointer still shows through `display()`.
    let boxed: Box<Path> = Path::new("x/y").into();
    let binding = &boxed;
    assert_eq!(binding.as_display().to_string(), "x/y");
}

/// Not `Debug`: `{}` alone must work for a field that only implements `Display`.
struct OnlyDisplay;

impl Display for OnlyDisplay {
    fn fmt(&self, f: &mut fmt::Formatter) -> fmt::Result {
        f.pad("only")
    }
}

#[test]
fn display_adapter_passes_the_formatter_through() {
    let field = OnlyDisplay;
    let binding = &field;
    assert_eq!(format!("[{:>6}]", binding.as_display()), "[  only]");
}

#[test]
fn a_bootstrapped_compiler_turns_on_the_provide_support() {
    let bootstrapped = option_env!("RUSTC_BOOTSTRAP") == Some("1");
    if bootstrapped && !cfg!(zorvel_nightly) {
        panic!(
            "RUSTC_BOOTSTRAP=1 is set, but the build script's probe did not find the provide API"
        );
    }
}
