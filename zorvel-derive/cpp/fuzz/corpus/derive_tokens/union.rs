union U<T> where T: Copy, { a: T }
