//! A derive named `Error` that does what any syn-based derive does before its own work: it
//! parses the input with syn into a `DeriveInput` and walks it (attributes, generics, every
//! field and variant), then answers with the item's implementations, written out beforehand
//! and parsed from a string, as the echo derive does.

use proc_macro::TokenStream;
use syn::{parse_macro_input, Data, DeriveInput, Fields};

mod impls;

#[proc_macro_derive(Error, attributes(backtrace, error, from, source))]
pub fn derive_error(input: TokenStream) -> TokenStream {
    let input = parse_macro_input!(input as DeriveInput);
    let mut seen = input.attrs.len() + input.generics.params.len();
    match &input.data {
        Data::Struct(data) => seen += walk(&data.fields),
        Data::Enum(data) => {
            for variant in &data.variants {
                seen += variant.attrs.len() + walk(&variant.fields);
            }
        }
        Data::Union(data) => seen += data.fields.named.len(),
    }
    std::hint::black_box(seen);
    let name = input.ident.to_string();
    match impls::IMPLS.binary_search_by(|(n, _)| (*n).cmp(name.as_str())) {
        Ok(i) => impls::IMPLS[i].1.parse().unwrap(),
        Err(_) => format!("::core::compile_error!(\"no implementations for `{name}`\");")
            .parse()
            .unwrap(),
    }
}

/// Reads every field's attributes, name and type.
fn walk(fields: &Fields) -> usize {
    let mut seen = 0;
    for field in fields {
        seen += field.attrs.len() + usize::from(field.ident.is_some());
        if let syn::Type::Path(path) = &field.ty {
            seen += path.path.segments.len();
        }
    }
    seen
}
