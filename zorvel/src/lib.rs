//! `#[derive(Error)]`: implementations of `std::error::Error` and `Display`, and of `From`
//! for `#[from]` fields, from attributes on the error type.
//!
//! ```
//! use zorvel::Error;
//!
//! #[derive(Debug, Error)]
//! pub enum LoadError {
//!     #[error("cannot read the file")]
//!     Io(#[from] std::io::Error),
//!     #[error("line {line}: unknown key `{key}`")]
//!     UnknownKey { line: usize, key: String },
//! }
//! ```
#![cfg_attr(zorvel_nightly, feature(error_generic_member_access))]

pub use zorvel_derive::Error;

/// What the generated code calls. Not a public interface: it changes without notice.
#[doc(hidden)]
pub mod __private {
    use std::error::Error;
    use std::fmt::Display;
    use std::panic::UnwindSafe;
    use std::path::{self, Path, PathBuf};

    // A source field that is no error, or a field shown with `{}` that has no `Display`,
    // should be reported in the user's terms. The compiler shows a trait's
    // `on_unimplemented` message only for a bound that it finds unsatisfied, and for the
    // generated method calls it reports the impl's own bounds, never the trait that names
    // the method. So each method trait has one blanket impl whose bound is a helper trait
    // carrying the message; the helper's impls decide which types qualify. The method trait
    // stays unimplemented for the other types, so method lookup still goes on through
    // `Deref` to a type that qualifies (a `Box<dyn Error>` field finds `dyn Error`).

    /// A source value as `&dyn Error`.
    pub trait AsDynError<'a> {
        fn as_dyn_error(&self) -> &(dyn Error + 'a);
    }

    impl<'a, T: ErrorSource<'a> + ?Sized> AsDynError<'a> for T {
        #[inline]
        fn as_dyn_error(&self) -> &(dyn Error + 'a) {
            self.as_error_source()
        }
    }

    /// The types a source field may have: errors, and the `dyn Error` trait objects.
    #[diagnostic::on_unimplemented(
        message = "the source field's type `{Self}` does not implement `std::error::Error`",
        label = "this source field's type is not an error",
        note = "a field marked #[source] or #[from], or named `source`, must be an error type"
    )]
    pub trait ErrorSource<'a> {
        fn as_error_source(&self) -> &(dyn Error + 'a);
    }

    impl<'a, T: Error + 'a> ErrorSource<'a> for T {
        #[inline]
        fn as_error_source(&self) -> &(dyn Error + 'a) {
            self
        }
    }

    macro_rules! error_source_for_trait_objects {
        ($($object:ty),* $(,)?) => {$(
            impl<'a> ErrorSource<'a> for $object {
                #[inline]
                fn as_error_source(&self) -> &(dyn Error + 'a) {
                    self
                }
            }
        )*};
    }

    error_source_for_trait_objects!(
        dyn Error + 'a,
        dyn Error + Send + 'a,
        dyn Error + Sync + 'a,
        dyn Error + Send + Sync + 'a,
        dyn Error + UnwindSafe + 'a,
        dyn Error + Send + UnwindSafe + 'a,
        dyn Error + Sync + UnwindSafe + 'a,
        dyn Error + Send + Sync + UnwindSafe + 'a,
    );

    /// A field for `{}` in a message: the field itself, or `path.display()` for a path.
    pub trait AsDisplay<'a> {
        type Target: Display;

        fn as_display(&'a self) -> Self::Target;
    }

    // Called on a reference to the field, so the impl for every `Display` type is on its
    // references, which leaves `Path` and `PathBuf` free for their own.
    impl<'a, T: DisplayField + ?Sized + 'a> AsDisplay<'a> for &T {
        type Target = &'a T;

        #[inline]
        fn as_display(&'a self) -> &'a T {
            self
        }
    }

    impl<'a> AsDisplay<'a> for Path {
        type Target = path::Display<'a>;

        #[inline]
        fn as_display(&'a self) -> path::Display<'a> {
            self.display()
        }
    }

    impl<'a> AsDisplay<'a> for PathBuf {
        type Target = path::Display<'a>;

        #[inline]
        fn as_display(&'a self) -> path::Display<'a> {
            self.display()
        }
    }

    /// The types a field shown with `{}` may have besides paths: those with `Display`.
    #[diagnostic::on_unimplemented(
        message = "`{Self}` cannot be shown with `{{}}` in an #[error(\"...\")] message",
        label = "`{Self}` does not implement `std::fmt::Display`",
        note = "a field named in an #[error(\"...\")] message must implement `Display`, \
                or be formatted with `{{:?}}` if it implements `Debug`"
    )]
    pub trait DisplayField: Display {}

    impl<T: Display + ?Sized> DisplayField for T {}

    /// Forwards a request to a source value's `provide`.
    #[cfg(zorvel_nightly)]
    pub trait ZorvelProvide {
        fn zorvel_provide<'a>(&'a self, request: &mut std::error::Request<'a>);
    }

    #[cfg(zorvel_nightly)]
    impl<T: Error + ?Sized> ZorvelProvide for T {
        #[inline]
        fn zorvel_provide<'a>(&'a self, request: &mut std::error::Request<'a>) {
            self.provide(request);
        }
    }
}
