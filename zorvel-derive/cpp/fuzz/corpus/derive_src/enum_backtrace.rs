enum V { A { #[source] inner: E, #[backtrace] trace: Backtrace }, B(#[from] #[backtrace] F) }
