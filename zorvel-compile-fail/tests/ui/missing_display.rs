use zorvel::Error;

#[derive(Debug, Error)]
pub enum Partly {
    #[error("has a message")]
    First,
    Second(u8),
    Third,
}

fn main() {
    // Only the one error above: `Partly` still implements `Display` and `Error`.
    let _ = Partly::Second(1).to_string();
    let _: &dyn std::error::Error = &Partly::Third;
}
