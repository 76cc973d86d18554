// The C ABI of the engine (`cpp/include/zorvel_abi.h`): record mirrors, the extern
// declarations, and the crate's only `unsafe` code.
use std::ffi::{c_char, c_void};
use std::fmt;
use std::mem::{align_of, size_of};
use std::ptr;

pub const ABI_VERSION: u32 = 5;

pub const IDENT: u8 = 0;
pub const PUNCT: u8 = 1;
pub const LITERAL: u8 = 2;
pub const OPEN: u8 = 3;
pub const CLOSE: u8 = 4;
/// Records of a plan: Rust source text of call-site token trees, and an input tree to clone.
pub const TEXT: u8 = 5;
pub const TREE: u8 = 6;

pub const PAREN: u8 = 0;
pub const BRACKET: u8 = 1;
pub const BRACE: u8 = 2;
pub const NONE: u8 = 3;

pub const ALONE: u8 = 0;
pub const JOINT: u8 = 1;
/// In the spacing of an identifier record of a plan: a raw identifier, spelled without `r#`.
pub const RAW: u8 = 1;
/// In the delimiter of a literal record of a plan: the literal is the next tree of the head.
pub const HEAD_LITERAL: u8 = 1;
/// In the spacing of a text record of a plan: the run is kept for later records that repeat
/// it.
pub const KEPT_RUN: u8 = 1;
/// In the delimiter of a text record of a plan: the record repeats the kept run numbered
/// `partner`.
pub const REPEATED_RUN: u8 = 1;

/// Flag in `reserved`: the token's span gives its location only; names resolve at the call
/// site.
pub const LOCATED: u8 = 1;

/// Option of `expand`: the compiler offers the provide API, so errors with a backtrace get a
/// `provide` method.
pub const OPTION_PROVIDE: u32 = 1;
/// Option of `zorvel_expand`, always set here: answer with a plan.
const OPTION_PLAN: u32 = 2;

const OK: i32 = 0;
const BAD_INPUT: i32 = 1;
const INTERNAL_ERROR: i32 = 2;

/// One token: kind, delimiter or spacing, its spelling in the text arena, a span index, and
/// for an Open or Close token the index of its partner.
#[repr(C)]
#[derive(Clone, Copy, Debug, Default, PartialEq, Eq)]
pub struct ZorvelToken {
    pub kind: u8,
    pub delim: u8,
    pub spacing: u8,
    pub reserved: u8,
    pub text: u32,
    pub len: u32,
    pub span: u32,
    pub partner: u32,
}

const _: () = assert!(size_of::<ZorvelToken>() == 20);
const _: () = assert!(align_of::<ZorvelToken>() == 4);

#[repr(C)]
struct ZorvelTokens {
    tokens: *const ZorvelToken,
    token_count: u32,
    text: *const u8,
    text_len: u32,
}

extern "C" {
    fn zorvel_abi_version() -> u32;
    fn zorvel_expand(
        input: *const ZorvelTokens,
        span_count: u32,
        options: u32,
        output: *mut ZorvelTokens,
        owner: *mut *mut c_void,
    ) -> i32;
    fn zorvel_free(owner: *mut c_void);
    fn zorvel_input_new(tokens: u32, text: u32) -> *mut c_void;
    fn zorvel_input_text(input: *mut c_void, text: *const c_char, len: usize);
    fn zorvel_input_token(input: *mut c_void, kind: u8, delim: u8, spacing: u8, span: u32);
    fn zorvel_input_punct(input: *mut c_void, c: u32, spacing: u8, span: u32);
    fn zorvel_input_tokens(input: *const c_void, tokens: *mut ZorvelTokens) -> i32;
    fn zorvel_input_free(input: *mut c_void);
}

/// An input handed to the engine token by token, which writes the records, their spellings
/// and the pairing of groups; owned here until dropped. A token's spelling is written to it
/// (as `fmt::Write`) before the token.
pub struct Input {
    raw: *mut c_void,
}

impl Input {
    /// An input with room for `tokens` tokens and `text` bytes of spelling.
    pub fn new(tokens: u32, text: u32) -> Result<Input, String> {
        // SAFETY: a plain call; the input it returns is freed only by `drop`.
        let raw = unsafe { zorvel_input_new(tokens, text) };
        if raw.is_null() {
            return Err("the engine has no memory for the input".into());
        }
        Ok(Input { raw })
    }

    /// The next token, spelled by what was written since the last one. A `CLOSE` token
    /// closes the innermost group open and takes its Open token's delimiter and span.
    #[inline(always)]
    pub fn token(&mut self, kind: u8, delim: u8, spacing: u8, span: u32) {
        // SAFETY: `raw` is a live input (see `new`); the engine reads only the arguments.
        unsafe { zorvel_input_token(self.raw, kind, delim, spacing, span) }
    }

    /// A punctuation token: its character and the token.
    #[inline(always)]
    pub fn punct(&mut self, c: char, spacing: u8, span: u32) {
        // SAFETY: `raw` is a live input (see `new`); the engine reads only the arguments.
        unsafe { zorvel_input_punct(self.raw, u32::from(c), spacing, span) }
    }
}

impl fmt::Write for Input {
    #[inline(always)]
    fn write_str(&mut self, text: &str) -> fmt::Result {
        // SAFETY: `raw` is a live input; the engine copies `text.len()` bytes from `text`,
        // which is borrowed for the call.
        unsafe { zorvel_input_text(self.raw, text.as_ptr().cast(), text.len()) }
        Ok(())
    }
}

impl Drop for Input {
    fn drop(&mut self) {
        // SAFETY: `raw` came from `zorvel_input_new` and is freed only here.
        unsafe { zorvel_input_free(self.raw) }
    }
}

/// The engine's answer, owned by the engine until dropped.
pub struct Output {
    owner: *mut c_void,
    tokens: *const ZorvelToken,
    token_count: usize,
    text: *const u8,
    text_len: usize,
}

impl Output {
    pub fn tokens(&self) -> &[ZorvelToken] {
        if self.token_count == 0 {
            return &[];
        }
        // SAFETY: `expand` checked that the pointer is non-null; the engine keeps
        // `token_count` initialised tokens there until `zorvel_free(owner)`, which only
        // `drop` calls, and nothing writes to them meanwhile.
        unsafe { std::slice::from_raw_parts(self.tokens, self.token_count) }
    }

    pub fn text(&self) -> &[u8] {
        if self.text_len == 0 {
            return &[];
        }
        // SAFETY: as for `tokens`: `text_len` bytes owned by `owner`, alive until `drop`.
        unsafe { std::slice::from_raw_parts(self.text, self.text_len) }
    }
}

impl Drop for Output {
    fn drop(&mut self) {
        // SAFETY: `owner` came from a successful `zorvel_expand` and is freed only here.
        unsafe { zorvel_free(self.owner) }
    }
}

/// Runs the engine on one derive input whose span indices are below `span_count`, with the
/// `OPTION_*` bits in `options`, and returns its answer as a plan.
pub fn expand(input: &Input, span_count: usize, options: u32) -> Result<Output, String> {
    // SAFETY: a plain call without arguments.
    let version = unsafe { zorvel_abi_version() };
    if version != ABI_VERSION {
        return Err(format!(
            "the engine speaks ABI version {version}, the macro version {ABI_VERSION}"
        ));
    }
    let mut records = ZorvelTokens {
        tokens: ptr::null(),
        token_count: 0,
        text: ptr::null(),
        text_len: 0,
    };
    // SAFETY: `input.raw` is a live input and `records` a valid place to write; the records
    // it describes stay valid until the next call on the input, and the input is borrowed,
    // unchanged, until `zorvel_expand` below has returned.
    match unsafe { zorvel_input_tokens(input.raw, &mut records) } {
        OK => {}
        BAD_INPUT => return Err("the engine refused the input's tokens as handed over".into()),
        _ => return Err("the input is too large for the engine".into()),
    }
    let input = records;
    let too_large = |what: &str| format!("the input has too many {what} for the engine");
    let span_count = u32::try_from(span_count).map_err(|_| too_large("spans"))?;
    let mut output = ZorvelTokens {
        tokens: ptr::null(),
        token_count: 0,
        text: ptr::null(),
        text_len: 0,
    };
    let mut owner: *mut c_void = ptr::null_mut();
    // SAFETY: `input` describes the records and text of the engine's input, read only and
    // unchanged for the whole call; `output` and `owner` are valid places for the engine to
    // write. The engine is `noexcept` and catches everything, so nothing unwinds into Rust.
    let status = unsafe {
        zorvel_expand(
            &input,
            span_count,
            options | OPTION_PLAN,
            &mut output,
            &mut owner,
        )
    };
    match status {
        OK => {}
        BAD_INPUT => return Err("the engine rejected the tokens it was given".into()),
        INTERNAL_ERROR => return Err("the engine failed (out of memory or a fault)".into()),
        other => return Err(format!("the engine answered with unknown status {other}")),
    }
    let result = Output {
        owner,
        tokens: output.tokens,
        token_count: output.token_count as usize,
        text: output.text,
        text_len: output.text_len as usize,
    };
    if owner.is_null()
        || (result.token_count != 0 && result.tokens.is_null())
        || (result.text_len != 0 && result.text.is_null())
    {
        return Err("the engine answered with a null buffer".into());
    }
    Ok(result)
}
