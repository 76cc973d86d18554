//! The build logic's use of cargo's jobserver: the engine's units compile at once as far as the
//! jobserver grants jobs, and every token taken is given back.
#![cfg(unix)]

#[path = "../../zorvel-derive/build/jobserver.rs"]
mod jobserver;

use std::fs::{self, OpenOptions};
use std::io::{Read, Write};
use std::path::Path;
use std::process::Command;
use std::sync::mpsc::channel;
use std::time::Duration;
use std::{env, thread};

/// Commands that each note their start and end in `log`, taking a while between (the second
/// longest, so that it ends last, holding a token, while the first job's second command is
/// done and a token is still asked for).
fn noting(log: &Path, count: usize) -> Vec<Command> {
    (0..count)
        .map(|i| {
            let mut command = Command::new("sh");
            command.arg("-c").arg(format!(
                "echo start >> '{0}'; sleep {1}; echo end >> '{0}'; exit {2}",
                log.display(),
                if i == 1 { "0.9" } else { "0.2" },
                i % 2
            ));
            command
        })
        .collect()
}

/// The most commands the log shows running at once.
fn most_at_once(log: &Path) -> i32 {
    let text = fs::read_to_string(log).expect("the commands wrote their log");
    let (mut now, mut most) = (0, 0);
    for line in text.lines() {
        now += if line == "start" { 1 } else { -1 };
        most = most.max(now);
    }
    most
}

// One test: the jobserver is named by the environment, which the process shares.
#[test]
fn runs_as_many_at_once_as_granted_and_gives_the_tokens_back() {
    let dir = env::temp_dir().join(format!("zorvel-jobserver-{}", std::process::id()));
    let _ = fs::remove_dir_all(&dir);
    fs::create_dir_all(&dir).unwrap();

    // No jobserver: one after the other, outputs in the commands' order.
    env::remove_var("CARGO_MAKEFLAGS");
    env::remove_var("MAKEFLAGS");
    env::remove_var("MFLAGS");
    let log = dir.join("alone");
    let outputs = jobserver::run_all(noting(&log, 3));
    let codes: Vec<_> = outputs
        .iter()
        .map(|o| o.as_ref().unwrap().status.code())
        .collect();
    assert_eq!(codes, [Some(0), Some(1), Some(0)]);
    assert_eq!(most_at_once(&log), 1);

    // A jobserver with one token: the script's own job and one more.
    let fifo = dir.join("fifo");
    assert!(Command::new("mkfifo")
        .arg(&fifo)
        .status()
        .unwrap()
        .success());
    let mut pool = OpenOptions::new()
        .read(true)
        .write(true)
        .open(&fifo)
        .unwrap();
    pool.write_all(b"+").unwrap();
    env::set_var(
        "CARGO_MAKEFLAGS",
        format!("-j --jobserver-auth=fifo:{}", fifo.display()),
    );
    let log = dir.join("granted");
    let outputs = jobserver::run_all(noting(&log, 3));
    assert!(outputs.iter().all(|o| o.is_ok()));
    assert_eq!(most_at_once(&log), 2);

    // The one token is back, and no other was added (a read of the pool waits while it is
    // empty, so each read is given a while).
    let (sender, bytes) = channel();
    let mut reader = pool.try_clone().unwrap();
    thread::spawn(move || loop {
        let mut byte = [0u8];
        if reader.read_exact(&mut byte).is_err() || sender.send(byte[0]).is_err() {
            break;
        }
    });
    assert_eq!(bytes.recv_timeout(Duration::from_secs(5)), Ok(b'+'));
    assert!(
        bytes.recv_timeout(Duration::from_millis(500)).is_err(),
        "a token too many"
    );
    let _ = fs::remove_dir_all(&dir);
}
