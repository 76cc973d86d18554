//! inner
/// outer "quoted" \ back
/** block
 * doc */ /*! inner block */ fn f() {}
