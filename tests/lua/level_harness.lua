-- Runs a Homeworld 2 level script against stand-ins for the game's level
-- functions, checking each call's argument count and types.
-- Usage: lua5.1 level_harness.lua LEVEL_FILE

local path = arg[1]
if not path then
  io.stderr:write("usage: lua5.1 level_harness.lua LEVEL_FILE\n")
  os.exit(2)
end

local calls = {}
-- The script sees the level functions and nothing else: no os, io or load.
local env = {}

local function fail(message)
  io.stderr:write(path .. ": " .. message .. "\n")
  os.exit(1)
end

local function check_vector(name, index, value, size)
  if type(value) ~= "table" then
    fail(name .. ": argument " .. index .. " is a " .. type(value) .. ", not a table")
  end
  if #value ~= size then
    fail(name .. ": argument " .. index .. " has " .. #value .. " values, not " .. size)
  end
  for i = 1, size do
    if type(value[i]) ~= "number" then
      fail(name .. ": argument " .. index .. " value " .. i .. " is not a number")
    end
  end
end

-- Each signature lists its arguments: "s" a string, "n" a number, "vN" a
-- table of N numbers.
local function define(name, signature)
  env[name] = function(...)
    local count = select("#", ...)
    if count ~= #signature then
      fail(name .. ": " .. count .. " arguments, expected " .. #signature)
    end
    local args = { ... }
    for i, kind in ipairs(signature) do
      local value = args[i]
      if kind == "s" then
        if type(value) ~= "string" then fail(name .. ": argument " .. i .. " is not a string") end
      elseif kind == "n" then
        if type(value) ~= "number" then fail(name .. ": argument " .. i .. " is not a number") end
      else
        check_vector(name, i, value, tonumber(kind:sub(2)))
      end
    end
    calls[name] = (calls[name] or 0) + 1
  end
end

define("addPoint", { "s", "v3", "v3" })
define("addAsteroid", { "s", "v3", "n", "n", "n", "n", "n" })
define("addDustCloud", { "s", "s", "v3", "v4", "n", "n" })
define("addNebula", { "s", "s", "v3", "v4", "n", "n" })
define("setWorldBoundsInner", { "v3", "v3" })
define("fogSetActive", { "n" })
define("fogSetStart", { "n" })
define("fogSetEnd", { "n" })
define("fogSetColour", { "n", "n", "n", "n" })
define("fogSetType", { "s" })
define("fogSetDensity", { "n" })
define("setGlareIntensity", { "n" })
define("setLevelShadowColour", { "n", "n", "n", "n" })
define("loadBackground", { "s" })
define("setDefaultMusic", { "s" })
define("setSensorsManagerCameraDistances", { "n", "n" })

local chunk, message = loadfile(path)
if not chunk then fail(message) end

setfenv(chunk, env)
local ok, err = pcall(chunk)
if not ok then fail(err) end

if type(env.maxPlayers) ~= "number" then fail("maxPlayers is not a number") end
if type(env.player) ~= "table" then fail("player is not a table") end
for i = 0, env.maxPlayers - 1 do
  local p = env.player[i]
  if type(p) ~= "table" then fail("player[" .. i .. "] is missing") end
  if p.id ~= i then fail("player[" .. i .. "].id is not " .. i) end
end
if type(env.DetermChunk) ~= "function" then fail("DetermChunk is not a function") end
if type(env.NonDetermChunk) ~= "function" then fail("NonDetermChunk is not a function") end

ok, err = pcall(env.DetermChunk)
if not ok then fail(err) end
ok, err = pcall(env.NonDetermChunk)
if not ok then fail(err) end

for _, name in ipairs({ "setWorldBoundsInner", "loadBackground", "setSensorsManagerCameraDistances" }) do
  if calls[name] ~= 1 then fail(name .. " was called " .. (calls[name] or 0) .. " times, not once") end
end
if (calls["setDefaultMusic"] or 0) > 1 then fail("setDefaultMusic was called more than once") end

local counts = {}
for _, name in ipairs({ "addPoint", "addAsteroid", "addDustCloud", "addNebula" }) do
  counts[#counts + 1] = name .. "=" .. (calls[name] or 0)
end
print(path .. ": ok " .. table.concat(counts, " "))
