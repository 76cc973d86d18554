r#type r#match r#fn r#_x r#self
