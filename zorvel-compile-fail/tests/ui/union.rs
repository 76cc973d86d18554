use zorvel::Error;

#[derive(Error)]
#[error("never")]
pub union Bits {
    byte: u8,
    word: u32,
}

fn main() {
    // The fallback `Display` lets the rest of the crate compile.
    let _ = Bits { word: 1 }.to_string();
}
