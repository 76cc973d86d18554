struct S { source: Option<E>, #[backtrace] backtrace: Option<Backtrace> }
