use zorvel::Error;

#[derive(Debug, Error)]
#[error("by name")]
pub struct ByName {
    source: String,
}

#[derive(Debug, Error)]
#[error("by attribute")]
pub struct ByAttribute {
    #[source]
    cause: &'static str,
}

#[derive(Debug, Error)]
#[error("optional")]
pub struct Optional {
    #[source]
    cause: Option<i32>,
}

#[derive(Debug, Error)]
pub enum InVariant {
    #[error("variant")]
    V { source: Vec<u8> },
}

#[derive(Debug, Error)]
#[error(transparent)]
pub struct Transparent(String);

fn main() {}
