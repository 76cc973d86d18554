use zorvel::Error;

#[derive(Debug, Error)]
#[error("not an error")]
pub struct FromString(#[from] String);

#[derive(Debug, Error)]
pub enum Variant {
    #[error("not an error")]
    Count {
        #[from]
        count: u32,
    },
}

fn main() {}
