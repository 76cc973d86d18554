use zorvel::Error;

#[derive(Debug)]
pub struct NoDisplay;

pub struct NoDebug;

#[derive(Debug, Error)]
#[error("shown {0}")]
pub struct Shown(NoDisplay);

#[derive(Error)]
#[error("debugged {value:?}")]
pub struct DebugShown {
    value: NoDebug,
}

impl std::fmt::Debug for DebugShown {
    fn fmt(&self, f: &mut std::fmt::Formatter<'_>) -> std::fmt::Result {
        f.write_str("DebugShown")
    }
}

#[derive(Debug, Error)]
pub enum InVariant {
    #[error("hex {code:x}")]
    Hex { code: NoDisplay },
}

fn main() {}
