#![allow(dead_code)]
#! [x]
