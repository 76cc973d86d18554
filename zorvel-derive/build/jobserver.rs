// Runs the compiler processes of a build script at once, as many as cargo's jobserver allows.
//
// Cargo runs a build script as one job of its build and hands it the jobserver of GNU make's
// protocol (in `CARGO_MAKEFLAGS`): a pipe, or a named fifo, holding one byte per job that may
// start besides the ones running. The script's own job runs one process; each further process
// takes a byte first and writes it back when it ends. Without a jobserver (a build outside
// cargo, or a host whose form is not read here) the processes run one after the other.

use std::fs::File;
use std::io::{self, ErrorKind, Read, Write};
use std::process::{Command, Output};
use std::sync::mpsc::{channel, Sender};
use std::thread;
use std::time::Duration;

/// Runs every command, returning their outputs in the commands' order.
pub fn run_all(commands: Vec<Command>) -> Vec<io::Result<Output>> {
    let count = commands.len();
    let jobserver = if count > 1 {
        Jobserver::from_env()
    } else {
        None
    };
    let (events, received) = channel();
    // A thread that takes one byte from the jobserver each time it is asked.
    let mut asker = jobserver.as_ref().and_then(|jobserver| {
        let read = jobserver.read.try_clone().ok()?;
        let (ask, asked) = channel::<()>();
        let events = events.clone();
        thread::spawn(move || {
            while asked.recv().is_ok() {
                let event = match take_byte(&read) {
                    Some(byte) => Event::Token(byte),
                    None => Event::Closed,
                };
                if events.send(event).is_err() {
                    break;
                }
            }
        });
        Some(ask)
    });

    let mut outputs: Vec<Option<io::Result<Output>>> = (0..count).map(|_| None).collect();
    let mut commands = commands.into_iter().enumerate();
    let mut next = commands.next();
    // What each running command holds: a token, or (`None`) the script's own job.
    let mut holds: Vec<Option<u8>> = vec![None; count];
    let mut own_job_free = true;
    let mut token: Option<u8> = None;
    let mut asking = false;
    let mut running = 0;
    loop {
        while next.is_some() && (own_job_free || token.is_some()) {
            let (i, command) = next.take().expect("checked");
            holds[i] = if own_job_free {
                own_job_free = false;
                None
            } else {
                token.take()
            };
            start(i, command, &events);
            running += 1;
            next = commands.next();
        }
        if next.is_none() && running == 0 {
            break;
        }
        if next.is_some() && !asking {
            if let Some(ask) = &asker {
                asking = ask.send(()).is_ok();
            }
        }
        match received.recv().expect("the sender of events is alive") {
            Event::Done(i, output) => {
                running -= 1;
                outputs[i] = Some(output);
                match holds[i].take() {
                    Some(byte) => give_back(jobserver.as_ref(), byte),
                    None => own_job_free = true,
                }
            }
            Event::Token(byte) => {
                asking = false;
                token = Some(byte);
            }
            Event::Closed => {
                asking = false;
                asker = None;
            }
        }
    }
    if let Some(byte) = token {
        give_back(jobserver.as_ref(), byte);
    }
    if asking {
        // The thread waits for a byte that is no longer needed: write one, so that it takes
        // one (that one or another) and the jobserver holds what it held before.
        give_back(jobserver.as_ref(), b'+');
        while let Ok(event) = received.recv_timeout(Duration::from_secs(10)) {
            if let Event::Token(_) | Event::Closed = event {
                break;
            }
        }
    }
    outputs
        .into_iter()
        .map(|output| output.expect("every command ran"))
        .collect()
}

enum Event {
    Done(usize, io::Result<Output>),
    Token(u8),
    Closed,
}

fn start(i: usize, mut command: Command, events: &Sender<Event>) {
    let events = events.clone();
    thread::spawn(move || {
        let _ = events.send(Event::Done(i, command.output()));
    });
}

/// One byte from the jobserver, waiting for it; `None` if the jobserver cannot be read.
fn take_byte(mut read: &File) -> Option<u8> {
    let mut byte = [0u8];
    loop {
        match read.read(&mut byte) {
            Ok(1) => return Some(byte[0]),
            Ok(_) => return None,
            Err(e) if e.kind() == ErrorKind::Interrupted => {}
            // The jobserver's end may have been opened non-blocking by whoever made it.
            Err(e) if e.kind() == ErrorKind::WouldBlock => thread::sleep(Duration::from_millis(5)),
            Err(_) => return None,
        }
    }
}

fn give_back(jobserver: Option<&Jobserver>, byte: u8) {
    if let Some(jobserver) = jobserver {
        let _ = (&jobserver.write).write_all(&[byte]);
    }
}

struct Jobserver {
    read: File,
    write: File,
}

impl Jobserver {
    /// The jobserver named by `CARGO_MAKEFLAGS` (or make's `MAKEFLAGS`, `MFLAGS`), if there is
    /// one this process may use.
    #[cfg(unix)]
    fn from_env() -> Option<Jobserver> {
        let flags = ["CARGO_MAKEFLAGS", "MAKEFLAGS", "MFLAGS"]
            .iter()
            .find_map(|name| std::env::var(name).ok())?;
        // The last of the forms wins, as make reads them.
        let value = flags.split_ascii_whitespace().rev().find_map(|word| {
            word.strip_prefix("--jobserver-auth=")
                .or_else(|| word.strip_prefix("--jobserver-fds="))
        })?;
        if let Some(path) = value.strip_prefix("fifo:") {
            let fifo = std::fs::OpenOptions::new()
                .read(true)
                .write(true)
                .open(path)
                .ok()?;
            let write = fifo.try_clone().ok()?;
            return Some(Jobserver { read: fifo, write });
        }
        let (read, write) = value.split_once(',')?;
        Some(Jobserver {
            read: inherited(read.parse().ok()?)?,
            write: inherited(write.parse().ok()?)?,
        })
    }

    #[cfg(not(unix))]
    fn from_env() -> Option<Jobserver> {
        None
    }
}

/// A handle of its own on a pipe this process inherited as descriptor `fd`: checked to be
/// open (a descriptor named in the environment may not have been passed on) and a pipe.
#[cfg(unix)]
fn inherited(fd: i32) -> Option<File> {
    use std::os::unix::fs::FileTypeExt;
    use std::os::unix::io::BorrowedFd;

    extern "C" {
        fn fcntl(fd: i32, command: i32, ...) -> i32;
    }
    // `F_GETFD`, 1 on every Unix-like system.
    const F_GETFD: i32 = 1;
    // SAFETY: `fcntl(F_GETFD)` only asks whether the descriptor is open.
    if fd < 0 || unsafe { fcntl(fd, F_GETFD) } == -1 {
        return None;
    }
    // SAFETY: the descriptor is open; it is borrowed only to be duplicated.
    let borrowed = unsafe { BorrowedFd::borrow_raw(fd) };
    let file = File::from(borrowed.try_clone_to_owned().ok()?);
    if !file.metadata().ok()?.file_type().is_fifo() {
        return None;
    }
    Some(file)
}
