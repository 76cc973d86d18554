#[error("{r#type:#x} {ty}", ty = ::std::any::type_name::<T>())]
struct Bad<T> { r#type: u32, _p: PhantomData<T> }
