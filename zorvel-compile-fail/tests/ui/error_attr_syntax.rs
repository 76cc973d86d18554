use zorvel::Error;

#[derive(Debug, Error)]
#[error]
pub struct NoArguments;

#[derive(Debug, Error)]
#[error = "message"]
pub struct NameValue;

#[derive(Debug, Error)]
#[error(42)]
pub struct NotAString;

#[derive(Debug, Error)]
#[error()]
pub struct Empty;

#[derive(Debug, Error)]
#[error(opaque)]
pub struct UnknownWord;

#[derive(Debug, Error)]
#[error(transparent, "message")]
pub struct LeftOver(std::io::Error);

#[derive(Debug, Error)]
#[error("message")]
pub struct SourceWithArguments(#[source(inner)] std::io::Error);

#[derive(Debug, Error)]
#[error("message")]
pub struct BacktraceWithValue(#[backtrace = 1] std::io::Error);

fn main() {
    let _ = NoArguments.to_string();
    let _: &dyn std::error::Error = &NotAString;
}
