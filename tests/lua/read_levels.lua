-- Loads a pack's .levels file as the game would, checks its fixed fields,
-- and prints each LevelList entry as "Name<TAB>MaxPlayers<TAB>Tags".
--
-- As a command:  lua5.1 read_levels.lua LEVELS_FILE PACK_NAME
local file, pack = arg[1], arg[2]
local chunk = assert(loadfile(file))
local env = {}
setfenv(chunk, env)
chunk()

local function expect(value, wanted, what)
  if value ~= wanted then
    io.stderr:write(file, ": ", what, " is ", tostring(value), ", not ", tostring(wanted), "\n")
    os.exit(1)
  end
end

expect(env.Root, "DATA:\\LevelData\\Multiplayer\\" .. pack, "Root")
expect(env.ExtFilter, "levels_dm,levels_hw2,levels_dm_hw2,levels_hw1,levels_dm_hw1", "ExtFilter")
expect(env.Tags, "dm,hw2,dm_hw2,hw1,dm_hw1", "Tags")
expect(type(env.LevelList), "table", "LevelList")
for k, entry in ipairs(env.LevelList) do
  expect(type(entry.Name), "string", "entry " .. k .. "'s Name")
  expect(type(entry.Desc), "string", "entry " .. k .. "'s Desc")
  expect(type(entry.MaxPlayers), "number", "entry " .. k .. "'s MaxPlayers")
  expect(entry.Tags, entry.MaxPlayers .. "p", "entry " .. k .. "'s Tags")
  io.write(entry.Name, "\t", entry.MaxPlayers, "\t", entry.Tags, "\n")
end
