// Item definitions for the syntax round trip: every item (items are separated by blank
// lines) must parse, and printing it back must give its own tokens.

struct Unit;

pub struct Empty {}

struct Tuple0();

pub struct Point { pub x: f64, pub y: f64 }

struct Pair(pub u32, pub(crate) u32);

#[derive(Debug)]
pub struct Wrapper(String);

/// A connection failed.
#[derive(Debug, Error)]
#[error("connection to {host} failed")]
pub struct ConnectError {
    host: String,
    #[source]
    cause: std::io::Error,
}

#[derive(Error, Debug)]
pub enum DataStoreError {
    #[error("data store disconnected")]
    Disconnect(#[from] io::Error),
    #[error("the data for key `{0}` is not available")]
    Redaction(String),
    #[error("invalid header (expected {expected:?}, found {found:?})")]
    InvalidHeader { expected: String, found: String },
    #[error("unknown data store error")]
    Unknown,
}

#[derive(Error, Debug)]
#[error(transparent)]
pub struct Opaque(#[from] anyhow::Error);

#[derive(Error, Debug)]
pub enum ParseError {
    #[error("unexpected character {ch:?} at {pos}")]
    Unexpected { ch: char, pos: usize },
    #[error("unexpected end of input")]
    Eof,
    #[error(transparent)]
    Io(#[from] std::io::Error),
}

#[error("{}", .0.message)]
struct Detailed(Inner);

#[error("{0}: {1}")]
pub struct Context(&'static str, #[source] Box<dyn std::error::Error + Send + Sync + 'static>);

pub(crate) struct Scoped { pub(super) a: u8, pub(self) b: u8, pub(in crate::outer) c: u8 }

pub(in super::super) struct DeepVis;

struct Generic<T> { value: T }

struct TwoParams<K, V> { key: K, value: V }

struct WithLifetime<'a> { name: &'a str }

struct Bounded<T: Clone> { item: T }

struct MultiBound<T: Clone + Send + Sync + 'static> { item: T }

struct Maybe<T: ?Sized> { inner: Box<T> }

struct Defaulted<T = String> { value: T }

struct DefaultWithBound<T: Default + Clone = Vec<u8>> { value: T }

struct ConstArray<const N: usize> { data: [u8; N] }

struct ConstDefault<const N: usize = 16> { data: [u8; N] }

struct ConstBlockDefault<const N: usize = { 4 * 4 }> { data: [u32; N] }

struct ConstNegative<const N: i32 = -1>;

struct ConstPathDefault<const N: usize = DEFAULT_SIZE>;

struct ConstBool<const FLAG: bool = true>;

struct Mixed<'a, 'b: 'a, T: 'a + ?Sized, U = (), const N: usize = 0> { a: &'a T, b: &'b U, c: [u8; N] }

struct TrailingComma<'a, T,> { a: &'a T, }

struct EmptyGenerics<> { a: u8 }

struct LifetimeBounds<'a, 'b, 'c: 'a + 'b> { a: &'a u8, b: &'b u8, c: &'c u8 }

struct ParamAttrs<#[cfg(feature = "x")] T, #[allow(unused)] 'a, #[doc = "n"] const N: usize> { t: T, r: &'a [u8; N] }

struct HigherRanked<F: for<'a> Fn(&'a str) -> &'a str> { f: F }

struct ImplicitHrtb<F> where F: Fn(&str) -> String { f: F }

struct WhereNamed<T> where T: Clone { t: T }

struct WhereTrailing<T> where T: Clone, { t: T }

struct WhereMany<T, U> where T: Clone + Send, U: Into<T>, Vec<T>: Default { t: T, u: U }

struct WhereLifetime<'a, 'b, T> where 'a: 'b, T: 'a { r: &'b T }

struct WhereHrtb<F> where for<'a> F: Fn(&'a u8) -> bool { f: F }

struct WhereAssoc<I> where I: Iterator, I::Item: std::fmt::Debug { iter: I }

struct WhereQualified<I> where I: IntoIterator, <I as IntoIterator>::Item: Clone { i: I }

struct WhereEmpty<T> where { t: T }

struct WhereTuple<T>(T) where T: Copy;

struct WhereTupleTrailing<T, U>(T, U) where T: Copy, U: Copy,;

struct WhereUnit<T> where T: Copy;

struct PhantomUnit<T>(std::marker::PhantomData<T>);

enum WhereEnum<T> where T: std::error::Error + 'static { A(T), B }

union WhereUnion<T: Copy> where T: Default { a: T, b: u64 }

union Bits { int: u32, float: f32 }

#[repr(C)]
pub union Raw { bytes: [u8; 8], word: u64, ptr: *const () }

enum Empty2 {}

enum Colour { Red, Green, Blue, }

#[repr(u8)]
enum Discriminants { A = 1, B = 2, C = 1 << 4, D = !0, E = { 3 + 4 } }

enum ComplexDiscr { A = (1, 2).0, B = [10, 20][1], C = if X { 1 } else { 2 }, D = f::<u8>(3) }

#[repr(i32)]
enum Negative { Low = -10, Zero = 0, High = 10 }

enum Shapes { Circle { radius: f64 }, Rect { w: f64, h: f64 }, Poly(Vec<(f64, f64)>), Nothing }

enum AttrVariants { #[default] A, #[cfg(test)] B(u8), #[serde(rename = "c")] C { #[serde(skip)] x: u8 } }

pub enum Visible { pub A, pub(crate) B(u8) }

enum OptionLike<T> { Some(T), None }

enum ResultLike<T, E> { Ok(T), Err(E) }

enum Lifetimes<'a, 'b> { Borrowed(&'a str), Other(&'b [u8]) }

struct Paths { a: std::collections::HashMap<String, Vec<u8>>, b: ::core::option::Option<u8>, c: crate::Thing, d: self::Local, e: super::Parent }

struct SelfType { a: Box<Self>, b: Option<Self>, c: Self::Assoc }

struct SuperChain { a: super::super::Thing, b: crate::a::b::c::D }

struct Turbofish { a: Vec::<u8>, b: std::vec::Vec::<std::string::String> }

struct Nested { a: Vec<Vec<Vec<u8>>>, b: Option<Box<Result<Vec<u8>, String>>>, c: HashMap<K, HashMap<K, HashMap<K, V>>> }

struct ShiftLike { a: Vec<Vec<u8>>, b: Option<Option<Option<u8>>> }

struct LifetimeArgs<'a> { a: Cow<'a, str>, b: std::borrow::Cow<'static, [u8]>, c: Ref<'a, 'a, T> }

struct ConstArgs { a: Array<u8, 4>, b: Array<u8, { 2 + 2 }>, c: Matrix<f32, 3, 3>, d: Neg<-1>, e: Flag<true>, f: Ch<'x'> }

struct ConstPathArg<const N: usize> { a: [u8; N], b: Buffer<N>, c: Buffer<{ N }>, d: Buffer<{ N * 2 }> }

struct AssocBindings { a: Box<dyn Iterator<Item = u8>>, b: Box<dyn Iterator<Item = (u8, u16)> + Send> }

struct AssocConstraint { a: Box<dyn Iterator<Item: Clone + Send>> }

struct GatBinding { a: Box<dyn LendingIterator<Item<'static> = &'static u8>> }

struct AssocConst { a: Foo<N = 3>, b: Foo<N = { 1 + 2 }> }

struct FnTraits { a: Box<dyn Fn()>, b: Box<dyn FnMut(u8) -> u8>, c: Box<dyn FnOnce(u8, &str) -> Result<(), Error> + Send + 'static> }

struct FnTraitTrailing { a: Box<dyn Fn(u8, u16,) -> ()> }

struct FnReturnsFn { a: Box<dyn Fn(u8) -> Box<dyn Fn(u16) -> u32>> }

struct Qualified<T: Iterator> { a: <T as Iterator>::Item, b: <T>::Item, c: <Vec<T> as IntoIterator>::IntoIter }

struct QualifiedDeep<T> { a: <<T as A>::B as C>::D, b: <T as a::b::Trait<u8>>::Out<'static> }

struct QualifiedGeneric<T> { a: <T as Trait<u8>>::Assoc<u16>, b: <T as ::std::ops::Add>::Output }

struct References<'a> { a: &'a u8, b: &'a mut u8, c: &u8, d: &mut u8, e: &'static str, f: &'_ str }

struct DoubleRef<'a> { a: &&u8, b: &'a &'a u8, c: &mut &mut u8, d: &&&&u8 }

struct RefToDyn<'a> { a: &'a dyn Error, b: &'a mut (dyn Error + Send), c: &dyn Fn() -> u8 }

struct Pointers { a: *const u8, b: *mut u8, c: *const *mut u8, d: *mut [u8], e: *const dyn Any }

struct Slices<'a> { a: &'a [u8], b: Box<[u8]>, c: &'a [&'a str], d: &'a mut [[u8; 4]] }

struct Arrays { a: [u8; 4], b: [[u8; 4]; 4], c: [u8; 1 << 10], d: [u8; size_of::<u64>()], e: [u8; { N + 1 }], f: [u8; Self::LEN] }

struct ArrayExprs { a: [u8; if cfg!(x) { 1 } else { 2 }], b: [u8; match N { 0 => 1, _ => N }], c: [u8; N as usize] }

struct Tuples { a: (), b: (u8,), c: (u8, u16), d: (u8, u16, u32,), e: ((u8, u8), (u8,)) }

struct Parens { a: (u8), b: Box<(dyn Error + Send)>, c: &'static (dyn Any + Sync) }

struct NeverType { a: fn() -> !, b: Result<u8, !>, c: PhantomData<!> }

struct InferType { a: PhantomData<_> }

struct ImplTraitField { a: impl Fn(), b: Vec<impl Display + 'static> }

struct ImplTraitUse { a: impl Sized + use<'a, T>, b: impl use<> + Send }

struct DynObjects { a: Box<dyn Error>, b: Box<dyn Error + Send + Sync>, c: Box<dyn Error + 'static>, d: Arc<dyn Any + Send + Sync + 'static> }

struct DynLifetimeFirst { a: Box<dyn 'static + Send> }

struct DynHrtb { a: Box<dyn for<'a> Fn(&'a u8) -> &'a u8>, b: Box<dyn for<'a, 'b> Tr<'a, 'b> + Send> }

struct DynMaybe { a: Box<dyn ?Sized + Send> }

struct DynParen { a: Box<dyn (Error) + Send> }

struct BareTraitObject { a: Box<Error + Send>, b: &'static (Fn() + Sync), c: Box<for<'a> Fn(&'a u8)> }

struct Dyn2015 { a: dyn, b: dyn::Module, c: Vec<dyn> }

struct FnPointers { a: fn(), b: fn(u8) -> u8, c: fn(&str, usize) -> Option<String>, d: fn() -> fn() -> u8 }

struct FnPointerNames { a: fn(x: u8, y: u8) -> u8, b: fn(_: u8), c: fn(r#type: u8) }

struct FnPointerAbi { a: extern "C" fn(u8), b: unsafe extern "C" fn(*const u8, ...) -> i32, c: extern fn(), d: unsafe fn() }

struct FnPointerVariadic { a: unsafe extern "C" fn(fmt: *const i8, args: ...) -> i32, b: unsafe extern "C" fn(u8, ...,) }

struct FnPointerHrtb { a: for<'a> fn(&'a u8) -> &'a u8, b: for<'a, 'b> unsafe extern "C" fn(&'a u8, &'b u8) }

struct FnPointerAttrs { a: fn(#[attr] u8, #[cfg(x)] x: u16) }

struct FnPointerRaw { a: extern r"C" fn(u8) }

struct MacroTypes { a: ty!(u8), b: my::types![u16], c: gen!{ u32 }, d: Vec<m!()> }

struct MacroTypeArgs { a: Option<mac!(a, b, c)>, b: [mac![]; 4] }

struct RawIdents { r#type: u8, r#match: r#async::r#Type, r#fn: fn() }

struct r#struct { r#struct: u8 }

struct AsyncName { async: u8, await: u8, dyn: u8, union: u8, try: u8 }

struct union;

union union { union: u8 }

struct Unicode { naïve: u8, 名前: String }

struct BoundsParen<T: (Clone) + (?Sized)> { t: Box<T> }

struct BoundsConst<T: ~const Drop + const Clone> { t: T }

struct BoundsAsync<F: async Fn() -> u8> { f: F }

struct BoundsTrailingPlus<T: Clone +> { t: T }

struct EmptyBounds<T:, 'a:> { t: &'a T }

struct BoundsLeadingColon<T: ::std::fmt::Debug + ::core::marker::Send> { t: T }

struct BoundsNested<T: Iterator<Item: Iterator<Item = u8>>> { t: T }

struct BoundsFn<F: Fn(u8) -> Result<u8, String> + Send + 'static> { f: F }

struct BoundsNegative<T: !Send> { t: T }

struct BoundsHrtbInside<T: for<'a> PartialEq<&'a T>> { t: T }

struct BoundsMaybeFor<T: ?for<'a> Sized> { t: Box<T> }

struct SelfBound<T> where Self: Sized { t: T }

struct WhereComplexTypes<T> where [T; 4]: Copy, (T, T): Clone, &'static T: Send, fn(T): Sync, dyn Tr<T>: Any { t: T }

struct WhereTurbofish<T> where T: Into::<u8> { t: T }

#[derive(Clone, Copy, PartialEq, Eq, Hash, PartialOrd, Ord, Debug, Default)]
pub struct ManyDerives;

#[cfg_attr(feature = "serde", derive(Serialize, Deserialize))]
#[cfg_attr(feature = "serde", serde(rename_all = "camelCase"))]
pub struct CfgAttrs { field_one: u8 }

#[doc = "Plain doc"]
#[doc(hidden)]
#[doc = r#"Raw "doc""#]
pub struct DocForms;

/// Line one.
/// Line two with `code` and "quotes".
pub struct DocComments {
    /// The first field.
    pub first: u8,
    /** Block doc. */
    pub second: u8,
}

#[a::b::c]
#[::absolute::attr]
#[tool::attr(x, y = "z")]
struct AttrPaths;

#[attr[bracket, args]]
#[attr{brace, args}]
#[attr(nested(deeply(more)))]
struct AttrDelims;

#[deprecated(since = "1.0.0", note = "use `New` instead")]
#[must_use = "errors must be handled"]
#[non_exhaustive]
pub struct AttrCommon;

#[unsafe(no_mangle)]
#[rustfmt::skip]
struct AttrKeywords;

#[path = concat!("a", "b")]
#[doc = include_str!("x.md")]
struct AttrExprValues;

#[error("{a} {b:?} {c:#x}", a = self.a, b = self.b)]
struct ErrorArgs { a: u8, b: u8, c: u32 }

#[error("value {} out of range {}..{}", .value, .min, .max)]
struct OutOfRange { value: i64, min: i64, max: i64 }

#[error("bad field: {}", .0.0)]
struct NestedIndex((u8, u8));

#[derive(Error, Debug)]
pub enum IoLike {
    #[error("not found: {path}")]
    NotFound { path: std::path::PathBuf, #[source] source: std::io::Error, backtrace: std::backtrace::Backtrace },
    #[error("permission denied")]
    PermissionDenied(#[from] PermissionError, #[backtrace] Option<Backtrace>),
}

#[derive(Error, Debug)]
#[error("failed to read {path:?}")]
pub struct ReadError<P: AsRef<std::path::Path> + std::fmt::Debug> { path: P, #[source] source: std::io::Error }

#[derive(Error, Debug)]
pub enum Generic2<E: std::error::Error + 'static, T: std::fmt::Debug> {
    #[error("inner: {0}")]
    Inner(#[source] E),
    #[error("value: {0:?}")]
    Value(T),
}

#[derive(Error, Debug)]
pub enum WithWhere<E> where E: std::error::Error + Send + Sync + 'static {
    #[error(transparent)]
    Other(#[from] E),
}

pub struct Callbacks<'a> { on_error: Option<Box<dyn FnMut(&dyn std::error::Error) + 'a>>, on_done: fn(usize) }

pub struct Registry { handlers: Vec<Box<dyn Fn(&Event) -> Result<(), Box<dyn Error>> + Send + Sync>> }

pub struct Cache<K: Eq + Hash, V, S = RandomState> { map: HashMap<K, V, S>, order: VecDeque<K> }

pub struct Arena<'arena, T: 'arena> { chunks: RefCell<Vec<Vec<T>>>, _marker: PhantomData<&'arena mut T> }

pub struct Parser<'src, I: Iterator<Item = Token<'src>>> { tokens: std::iter::Peekable<I>, source: &'src str }

pub struct Graph<N, E, Ix: IndexType = u32> { nodes: Vec<Node<N, Ix>>, edges: Vec<Edge<E, Ix>> }

pub struct Matrix<T, const R: usize, const C: usize> { rows: [[T; C]; R] }

pub struct Ring<T, const CAP: usize = 64> where T: Copy + Default { buf: [T; CAP], head: usize, len: usize }

pub struct BitSet<const WORDS: usize> where [(); WORDS * 64]: Sized { words: [u64; WORDS] }

pub struct Handle<T: ?Sized + Send + 'static>(std::sync::Arc<std::sync::Mutex<T>>);

pub struct Task(std::pin::Pin<Box<dyn std::future::Future<Output = Result<(), Error>> + Send + 'static>>);

pub struct Stream<'a>(Box<dyn futures::Stream<Item = std::io::Result<bytes::Bytes>> + Unpin + Send + 'a>);

pub struct Service<Req, F> where F: Fn(Req) -> std::pin::Pin<Box<dyn Future<Output = Response>>> { f: F, _req: PhantomData<fn(Req)> }

pub struct Visitor<'de, V: serde::de::Visitor<'de>> { inner: V, _lt: PhantomData<&'de ()> }

pub struct Layered<L, S = Registry> where L: Layer<S>, S: Subscriber + for<'a> LookupSpan<'a> { layer: L, inner: S }

pub struct Lexer<'a> { chars: std::str::CharIndices<'a>, peeked: Option<(usize, char)> }

pub struct Span { pub lo: u32, pub hi: u32 }

pub struct Diagnostic { pub level: Level, pub message: String, pub spans: Vec<Span>, pub children: Vec<Diagnostic> }

pub struct Config { pub name: Option<String>, pub retries: u32, pub timeout: std::time::Duration, pub verbose: bool }

pub struct Hasher<H: std::hash::Hasher + Default = std::collections::hash_map::DefaultHasher>(H);

pub struct Callback(pub unsafe extern "C" fn(*mut std::ffi::c_void, usize) -> i32);

pub struct VTable { drop: unsafe fn(*mut ()), clone: unsafe fn(*const ()) -> RawWaker, wake: unsafe fn(*const ()) }

pub struct OptionFns { f: Option<fn(&str) -> bool>, g: Option<for<'a> fn(&'a [u8]) -> &'a [u8]> }

pub struct PhantomLifetimes<'a, 'b> { _a: PhantomData<&'a ()>, _b: PhantomData<fn(&'b ()) -> &'b ()> }

pub struct InvariantMarker<T>(PhantomData<fn(T) -> T>);

pub struct Cell2<T: ?Sized>(UnsafeCell<T>);

pub struct Slab<T> { entries: Vec<Entry<T>>, len: usize, next: usize }

pub enum Entry<T> { Vacant(usize), Occupied(T) }

pub enum Json { Null, Bool(bool), Number(f64), String(String), Array(Vec<Json>), Object(std::collections::BTreeMap<String, Json>) }

pub enum Expr<'a> { Lit(Literal<'a>), Unary(UnOp, Box<Expr<'a>>), Binary(Box<Expr<'a>>, BinOp, Box<Expr<'a>>), Call { func: Box<Expr<'a>>, args: Vec<Expr<'a>> } }

pub enum Tree<T> where T: Ord { Leaf, Node(Box<Tree<T>>, T, Box<Tree<T>>) }

pub enum Either<L, R> { Left(L), Right(R) }

pub enum Cow2<'a, B: ?Sized + 'a> where B: ToOwned { Borrowed(&'a B), Owned(<B as ToOwned>::Owned) }

pub enum Message { Quit, Move { x: i32, y: i32 }, Write(String), ChangeColor(i32, i32, i32) }

#[derive(Error, Debug)]
#[non_exhaustive]
pub enum HttpError {
    #[error("invalid status code {0}")]
    InvalidStatus(u16),
    #[error("header {name:?} is malformed")]
    BadHeader { name: String },
    #[error("timed out after {0:?}")]
    Timeout(std::time::Duration),
    #[error("tls: {0}")]
    Tls(#[from] native_tls::Error),
}

#[derive(Error, Debug)]
pub enum Layers {
    #[error("layer one")]
    One(#[source] Box<dyn std::error::Error + Send + Sync>),
    #[error("layer two: {msg}")]
    Two { msg: &'static str, #[source] source: Box<Layers> },
}

#[repr(u16)]
#[derive(Clone, Copy)]
pub enum Opcode { Nop = 0x00, Load = 0x01, Store = 0x02, Jump = 0x10, Halt = 0xFF }

#[repr(C, u8)]
pub enum Tagged { A(u32) = 1, B { x: u8 } = 2, C = 3 }

pub enum Discr2 { A = u8::MAX as isize, B = -(1 << 3), C = CONST_VALUE, D = <u8 as Default>::default as isize }

pub struct RawStrings { #[doc = r"raw"] a: u8, #[doc = r#"with "quotes""#] b: u8, #[doc = r##"two ## hashes"##] c: u8 }

pub struct Escapes { #[doc = "tab\tnewline\nquote\"backslash\\"] a: u8, #[doc = "\x41\u{1F600}\0"] b: u8 }

pub struct LineContinuation { #[doc = "one \
    two"] a: u8 }

pub struct ByteLits { #[doc = b"bytes"] a: u8, #[x = b'c'] b: u8, #[x = c"cstr"] c: u8 }

pub struct NumberLits { #[x = 1_000] a: u8, #[x = 0xFF_u8] b: u8, #[x = 1.5e-3] c: u8, #[x = 0b1010] d: u8, #[x = 'q'] e: u8 }

pub struct Suffixed { #[x = 1u32] a: u8, #[x = 2.0f64] b: u8, #[x = "s"suffix] c: u8 }

pub(crate) enum Crate { A }

pub(self) enum SelfVis { A }

pub(super) union SuperUnion { a: u8 }

pub(in crate::a::b) struct InPath;

struct TupleVis(pub (u8, u16), pub(crate) (u8,), pub [u8; 4]);

struct TupleVisPath(pub (crate::A), pub(crate) crate::B);

struct TupleAttrs(#[a] u8, #[b] #[c] pub u16, /// doc
    u32);

struct LongTuple(u8, u16, u32, u64, u128, usize, i8, i16, i32, i64, i128, isize, f32, f64, bool, char, String);

struct Generic3<A, B, C, D, E, F, G, H>(A, B, C, D, E, F, G, H);

struct GenericDefaults<A = u8, B = (A,), C = [B; 2], D = fn(C) -> A>(PhantomData<(A, B, C, D)>);

struct WhereOnlyLifetimes<'a, 'b, 'c> where 'a: 'b + 'c, 'b: 'c, { a: &'a &'b &'c u8 }

struct WhereForTypes<T> where for<'a> &'a T: IntoIterator<Item = &'a u8>, for<'a> <&'a T as IntoIterator>::IntoIter: Clone { t: T }

struct WhereMacroType<T> where m!(T): Sized { t: T }

struct WhereDyn where dyn Error: Send, Box<dyn Error + Send>: Sync { x: u8 }

struct WhereFnBound<F> where F: Fn() -> (), F: FnOnce() -> Option<u8> + Clone { f: F }

struct AllPrimitives { a: u8, b: i128, c: f64, d: bool, e: char, f: str, g: usize }

struct UnsizedLast { len: usize, data: [u8] }

struct BoxedSlice { a: Box<[Box<[u8]>]>, b: Rc<[Rc<str>]> }

struct Pin2<P: Deref<Target: Unpin>> { p: Pin<P> }

struct ExternTypes { a: extern "Rust" fn(), b: extern "system" fn(u32) -> u32, c: extern "C-unwind" fn() }

struct NestedFns { a: fn(fn(u8) -> u8) -> fn(u8) -> u8, b: fn(&dyn Fn(u8) -> u8) }

struct FnPointerReturnsDyn { a: fn() -> Box<dyn Error + Send> }

struct FnTraitNoReturn { a: Box<dyn FnOnce() + Send + 'static> }

struct FnTraitReturnsRef<'a> { a: &'a dyn Fn(&u8) -> &u8 }

struct GenericFnTrait<F> where F: FnMut(&mut Vec<u8>, usize) -> std::io::Result<usize> { f: F }

struct ReturnImpl { a: fn() -> u8, b: Box<dyn Fn() -> (u8, u16)> }

struct QSelfInArgs<T: Iterator> { a: Vec<<T as Iterator>::Item>, b: Option<<T>::Item> }

struct QSelfShift<T> { a: Vec<<<T as A>::B as C>::D> }

struct ConstGenericExprs<const N: usize> { a: Foo<{ N + 1 }>, b: Foo<{ N.pow(2) }>, c: Foo<{ if N > 0 { 1 } else { 0 } }> }

struct LiteralArgs { a: Str<"abc">, b: Byte<b'x'>, c: Float<1.5>, d: Big<1_000_000> }

struct MixedArgs<'a, T, const N: usize> { a: Thing<'a, T, N, { N }, 3, Item = T> }

struct TurbofishMixed { a: a::b::<u8>::C, b: Vec::<Vec::<u8>> }

struct SelfQualified { a: <Self as Trait>::Assoc, b: <Self>::Assoc }

struct CrateQualified { a: <crate::A as crate::B>::C }

struct LeadingColonQSelf { a: <::std::vec::Vec<u8> as ::std::iter::IntoIterator>::Item }

struct PtrToFn { a: *const fn(), b: *mut dyn FnMut() }

struct RefToSlicesOfRefs<'a> { a: &'a [&'a [&'a str]] }

struct ArrayOfFns { a: [fn(u8) -> u8; 4], b: [Option<Box<dyn Fn()>>; 2] }

struct TupleOfRefs<'a> { a: (&'a u8, &'a mut u16), b: (&'a dyn Any,) }

struct ImplInArgs { a: Vec<impl Into<String>>, b: Box<impl Fn() -> impl Display> }

struct ImplLifetime<'a> { a: impl Iterator<Item = &'a u8> + 'a }

struct NeverInTuple { a: (!, u8), b: Option<!> }

struct InferInArgs { a: Vec<_>, b: HashMap<_, _>, c: [_; 4] }

struct VariadicOnly { a: unsafe extern "C" fn(...) }

struct NamedUnderscore { a: fn(_: u8, _: u16) -> () }

struct KeywordSegments { a: self::a::B, b: super::A, c: crate::A, d: Self }

struct Exotic<'a> { a: &'a dyn for<'b> Fn(&'b u8) -> &'b u8, b: Box<dyn 'a + Fn()>, c: &'a (dyn Send + 'a) }

enum VariantDiscrExprs { A = 1 + 2 * 3, B = (A as isize) << 2, C = [0; 4].len() as isize, D = { let x = 1; x } }

enum VariantGenericsUse<T> { A(Vec<T>), B { items: HashMap<String, T> }, C(fn(T) -> T) }

enum VariantAttrsDocs {
    /// First variant.
    First,
    /// Second variant, with a field.
    Second(
        /// The field.
        u8,
    ),
}

enum TrailingVariantComma { A, B, }

enum SingleTuple { A(u8,) }

enum EmptyTupleVariant { A(), B {} }

#[error("{0}")]
enum RawVariantNames { r#enum, r#struct(u8), r#fn { r#type: u8 } }

pub struct GenericRefs<'a, T: 'a + ?Sized, U: ?Sized + 'a> { t: &'a T, u: &'a U }

pub struct DefaultFn<F = fn() -> u8> { f: F }

pub struct DefaultRef<'a, T = &'a str> { t: T }

pub struct DefaultDyn<T: ?Sized = dyn std::any::Any> { t: Box<T> }

pub struct DefaultQualified<I, T = <I as Iterator>::Item> where I: Iterator { i: I, t: T }

pub struct ConstTypes<const A: u8, const B: char, const C: bool, const D: i128> { x: [u8; A as usize] }

pub struct ConstAttrs<#[cfg(x)] const N: usize = 2> { x: [u8; N] }

pub struct UnitWithAttrs;

#[error("unit")]
pub struct UnitError;

#[error("tuple {0} and {1}")]
pub struct TupleError(pub u8, pub String);

#[error("generic {0:?}")]
pub struct GenericTupleError<T: std::fmt::Debug>(T) where T: 'static;

#[error("unit generic")]
pub struct GenericUnitError<T> where T: Send;

#[derive(Error, Debug)]
#[error("multiple sources are fine with explicit {0}")]
pub struct ExplicitSource(#[source] Inner, #[backtrace] std::backtrace::Backtrace);

#[derive(Error, Debug)]
pub enum FromVariants { #[error("a")] A(#[from] AError), #[error("b")] B { #[from] source: BError, backtrace: Backtrace } }

struct SpacingVariety<T:Clone+Send,'a:'b,'b>{a:&'a T,b:Vec<Vec<T>>,c:fn()->u8,d:<T as X>::Y}

struct   WhitespaceVariety  <  T  >   where   T  :  Clone   {   a  :  T   }

struct MultiLine<
    'a,
    T: Clone
        + Send
        + 'a,
> where
    T: Default,
{
    a: &'a T,
}
