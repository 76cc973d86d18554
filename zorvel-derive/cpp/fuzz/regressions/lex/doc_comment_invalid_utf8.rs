/// doc Ùinner
struct S;
