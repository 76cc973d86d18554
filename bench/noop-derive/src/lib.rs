//! A derive named `Error`, with the same helper attributes as zorvel's, that answers with no
//! tokens: what any proc macro costs before it does any work.

use proc_macro::TokenStream;

#[proc_macro_derive(Error, attributes(backtrace, error, from, source))]
pub fn derive_error(_input: TokenStream) -> TokenStream {
    TokenStream::new()
}
