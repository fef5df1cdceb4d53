-- The score tables of the packaged score database, one per level (the level's scene index).
-- The build makes a plain database of this and encrypts it into share/icefloe/SHS.db.
BEGIN;
CREATE TABLE Level1 (id INTEGER PRIMARY KEY AUTOINCREMENT, player_name TEXT, player_email TEXT, score INTEGER);
CREATE TABLE Level2 (id INTEGER PRIMARY KEY AUTOINCREMENT, player_name TEXT, player_email TEXT, score INTEGER);
CREATE TABLE Level3 (id INTEGER PRIMARY KEY AUTOINCREMENT, player_name TEXT, player_email TEXT, score INTEGER);
CREATE TABLE Level4 (id INTEGER PRIMARY KEY AUTOINCREMENT, player_name TEXT, player_email TEXT, score INTEGER);
CREATE TABLE Level5 (id INTEGER PRIMARY KEY AUTOINCREMENT, player_name TEXT, player_email TEXT, score INTEGER);
-- The boards read the best scores; a result is replaced by name, e-mail and score.
CREATE INDEX Level1Score ON Level1 (score);
CREATE INDEX Level2Score ON Level2 (score);
CREATE INDEX Level3Score ON Level3 (score);
CREATE INDEX Level4Score ON Level4 (score);
CREATE INDEX Level5Score ON Level5 (score);
COMMIT;
