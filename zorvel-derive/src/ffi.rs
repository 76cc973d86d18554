// The C ABI of the engine (`cpp/include/zorvel_abi.h`): record mirrors, the extern
// declarations, and the crate's only `unsafe` code.
use std::ffi::c_void;
use std::mem::{align_of, size_of};
use std::ptr;

pub const ABI_VERSION: u32 = 4;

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
pub fn expand(
    tokens: &[ZorvelToken],
    text: &str,
    span_count: usize,
    options: u32,
) -> Result<Output, String> {
    // SAFETY: a plain call without arguments.
    let version = unsafe { zorvel_abi_version() };
    if version != ABI_VERSION {
        return Err(format!(
            "the engine speaks ABI version {version}, the macro version {ABI_VERSION}"
        ));
    }
    let too_large = |what: &str| format!("the input has too many {what} for the engine");
    let input = ZorvelTokens {
        tokens: tokens.as_ptr(),
        token_count: u32::try_from(tokens.len()).map_err(|_| too_large("tokens"))?,
        text: text.as_ptr(),
        text_len: u32::try_from(text.len()).map_err(|_| too_large("bytes of text"))?,
    };
    let span_count = u32::try_from(span_count).map_err(|_| too_large("spans"))?;
    let mut output = ZorvelTokens {
        tokens: ptr::null(),
        token_count: 0,
        text: ptr::null(),
        text_len: 0,
    };
    let mut owner: *mut c_void = ptr::null_mut();
    // SAFETY: `input` points at `tokens` and `text`, borrowed for the whole call and read
    // only; `output` and `owner` are valid places for the engine to write. The engine is
    // `noexcept` and catches everything, so nothing unwinds into Rust.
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
